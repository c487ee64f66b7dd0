// Screen-5 pictures to and from a running openMSX, through its control
// socket: a Unix socket socket.PID in $TMPDIR/openmsx-USER/ that takes Tcl
// commands wrapped in XML (<openmsx-control>, then <command>TCL</command>)
// and answers each with <reply result="ok|nok">TEXT</reply>, in order.
// Every failure comes back as one line of text; nothing waits longer than
// the client's timeout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "convert/picture.h"

namespace conv {

inline constexpr int kOpenMsxTimeoutMs = 5000;

// Where openMSX puts its sockets: the first of TMPDIR, TMP and TEMP that is
// set (else /tmp), then openmsx-USER.
std::string OpenMsxSocketDir();

// The sockets in `dir` whose openMSX still runs (socket.PID with PID a live
// process), in the order of their PIDs. A socket left by an openMSX that
// died is no candidate.
std::vector<std::string> OpenMsxSockets(const std::string& dir);

// `path` given: used as it is. Empty: the one openMSX running; false with
// `error` when none runs or several do (naming them).
bool FindOpenMsxSocket(std::string& path, std::string& error);

class OpenMsxClient {
 public:
  explicit OpenMsxClient(int timeout_ms = kOpenMsxTimeoutMs) : timeout_ms_(timeout_ms) {}
  ~OpenMsxClient();
  OpenMsxClient(const OpenMsxClient&) = delete;
  OpenMsxClient& operator=(const OpenMsxClient&) = delete;

  bool Connect(const std::string& path, std::string& error);
  // One Tcl command and the text of its reply. False with `error`: openMSX's
  // own message for a command it refused, or what went wrong on the socket
  // (closed, no answer within the timeout).
  bool Command(const std::string& tcl, std::string& reply, std::string& error);

 private:
  bool SendAll(const std::string& bytes, std::string& error);

  int fd_ = -1;
  int timeout_ms_;
  std::string path_;
  std::string pending_;  // received, not yet taken as a reply
};

// The XML text of the protocol, both ways.
std::string XmlEscape(const std::string& text);
std::string XmlUnescape(const std::string& text);
// Takes the first complete <reply> out of `buffer` (with anything before it:
// <openmsx-output>, <log> and <update> elements); false while none is
// complete.
bool TakeOpenMsxReply(std::string& buffer, bool& ok, std::string& text);

// The screen mode VDP registers 0, 1 and 25 select, as MSX-BASIC numbers
// it: "screen 5 (GRAPHIC 4)".
std::string ScreenModeName(uint8_t r0, uint8_t r1, uint8_t r25);
bool IsScreen5Mode(uint8_t r0, uint8_t r1);

// The Tcl of the two transfers, one command each so that the MSX runs no
// instruction in the middle of one.
std::string ShowScreen5Command(const MsxPicture& picture);
std::string TakeScreen5Command();

// Puts `picture` (its first 212 lines) on the MSX2 and its palette into the
// VDP and at 7680h. The MSX's CPU is parked first: interrupts off and a
// jump to itself at kParkAddress, so its program cannot draw over the
// picture; a reset brings the machine back.
bool ShowOnOpenMsx(OpenMsxClient& client, const MsxPicture& picture, std::string& error);
// Page 0 of a machine in screen 5 with the palette the VDP shows, 212 lines.
bool TakeFromOpenMsx(OpenMsxClient& client, MsxPicture& picture, std::string& error);

// Find (empty `socket`: the one running), connect, transfer.
bool SendToOpenMsx(const std::string& socket, const MsxPicture& picture, std::string& error,
                   int timeout_ms = kOpenMsxTimeoutMs);
bool ReceiveFromOpenMsx(const std::string& socket, MsxPicture& picture, std::string& error,
                        int timeout_ms = kOpenMsxTimeoutMs);

// In the BIOS's hook area (H.KEYI), RAM on every MSX2; the two bytes of the
// parking loop go there.
inline constexpr uint16_t kParkAddress = 0xFD9A;

}  // namespace conv
