/*
 * Carries a screen 5 picture into or out of a running openMSX over its Unix control socket. The
 * outermost calls run the whole path: find a socket, connect, probe the machine, then send Tcl
 * built as text and decode the hex that comes back. The client owns the descriptor and the bytes
 * received but not yet parsed; a command is sent, then the socket is polled until a whole reply
 * can be cut out of those bytes. Connect must succeed before any command. Failures travel up as a
 * string, often with context put in front on the way.
 */
#include "convert/openmsx.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "convert/decode.h"
#include "convert/utf8.h"

namespace conv {

namespace {

using Clock = std::chrono::steady_clock;

// A reply larger than this is no reply of ours (the largest, a picture in
// hex, is 54 KB).
constexpr size_t kMaxPending = size_t{16} << 20;

constexpr int kPictureBytes = 128 * 212;  // 0000h..69FFh
// Beyond the picture, which ends below 6A00h, so the palette copy overwrites no pixel. Its 32
// bytes end at 769Fh, inside the 32 KB that CheckMsx2 demands.
constexpr int kPaletteAddress = 0x7680;

// Rounds to the nearest tenth and drops a zero tenth: 5000 gives "5 s", 1250 gives 13 tenths and
// so "1.3 s".
std::string Seconds(int ms) {
  const int tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

// Never negative, since poll takes a negative timeout as "wait for ever". With 0 it still reports
// a descriptor that is ready already.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// One line of a message, whatever openMSX's text held.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    if (ch == '\n') break;
    // Unsigned first: where char is signed, the bytes of UTF-8 text would be negative, compare
    // below 0x20 and turn into spaces.
    const auto c = static_cast<unsigned char>(ch);
    out += c < 0x20 || c == 0x7F ? ' ' : ch;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The account database comes before USER, which the caller's environment may lack or change. A
// null from getenv becomes an empty string, as std::string cannot be built from null.
std::string UserName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

// High nibble first, so 3Ch becomes "3c"; this is the order that Tcl's binary decode hex and Unhex
// both expect.
std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts nothing but pairs of hex digits. After a bad digit `out` is already resized and partly
// filled, so it counts only when the result is true. Empty text succeeds with no bytes, which is
// why callers also check the size or the content.
bool Unhex(const std::string& text, std::vector<uint8_t>& out) {
  if (text.size() % 2) return false;
  out.resize(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

// The entry bytes of a palette, as the VDP's palette and the 7680h copy hold them.
std::vector<uint8_t> PaletteBytes(const MsxPalette& palette) {
  std::vector<uint8_t> out(32);
  for (int i = 0; i < 16; ++i) EntryOfColor(palette[i], &out[2 * i]);
  return out;
}

// What the machine is, from one command: its type, its configuration's
// name, its video memory and the first 28 VDP registers.
struct MachineFacts {
  std::string type, name;
  long vram = 0;
  // Exactly 28 bytes once ProbeMachine has succeeded, so an index up to 27 needs no further check.
  std::vector<uint8_t> regs;
};

bool ProbeMachine(OpenMsxClient& client, MachineFacts& facts, std::string& error) {
  std::string reply;
  // The doubled backslash reaches Tcl as \n, which joins the four values with newlines. Names such
  // as {VDP regs} need their braces because a space would split them into two words.
  if (!client.Command("join [list [machine_info type] [machine_info config_name] [debug size {physical VRAM}]"
                      " [binary encode hex [debug read_block {VDP regs} 0 28]]] \\n",
                      reply, error)) {
    error = "cannot read the emulated machine: " + error;
    return false;
  }
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t nl; (nl = reply.find('\n', start)) != std::string::npos; start = nl + 1)
    fields.push_back(reply.substr(start, nl - start));
  // The last field has no newline after it, so the loop leaves it over; three newlines make the
  // four fields.
  fields.push_back(reply.substr(start));
  char* end = nullptr;
  // The order matters: the count is tested before any field is indexed, and the comma expression
  // stores the memory size before looking at where strtol stopped. Anything after the number
  // refuses the answer.
  if (fields.size() != 4 || (facts.vram = std::strtol(fields[2].c_str(), &end, 10), *end != '\0') ||
      !Unhex(fields[3], facts.regs) || facts.regs.size() != 28) {
    error = "openMSX's answer about its machine is not understood: " + OneLine(reply).substr(0, 80);
    return false;
  }
  facts.type = fields[0];
  facts.name = fields[1];
  return true;
}

// Screen 5 needs a V9938 or V9958 (an MSX2 or later) and 32 KB of its memory.
bool CheckMsx2(const MachineFacts& m, std::string& error) {
  if (m.type != "MSX2" && m.type != "MSX2+" && m.type != "MSXturboR") {
    error = "openMSX runs " + m.name + ", " + (m.type.empty() ? "a machine" : "an " + m.type) +
            ", not an MSX2: it has no V9938 or V9958 for screen 5";
    return false;
  }
  // 0x8000 is 32768 bytes. A machine with 16384 is refused and reported as having 16 KB.
  if (m.vram < 0x8000) {
    error = "openMSX's " + m.name + " has " + std::to_string(m.vram / 1024) +
            " KB of video memory; screen 5 needs 32 KB";
    return false;
  }
  return true;
}

}  // namespace

std::string OpenMsxSocketDir() {
  std::string base = "/tmp";
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* v = std::getenv(name);
    // A variable set to the empty string is passed over like one that is not set.
    if (v && *v) {
      base = v;
      break;
    }
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/openmsx-" + UserName();
}

// A directory that cannot be opened gives an empty list, the same as one in which no openMSX runs.
std::vector<std::string> OpenMsxSockets(const std::string& dir) {
  std::vector<std::pair<long, std::string>> found;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // "socket." is 7 characters long, so these bounds leave one to ten characters for the PID.
      if (name.rfind("socket.", 0) != 0 || name.size() == 7 || name.size() > 17) continue;
      char* end = nullptr;
      const long pid = std::strtol(name.c_str() + 7, &end, 10);
      // strtol would also take a leading space or sign, so the first character must itself be a
      // digit. Zero is refused because kill would address the whole process group; with signal 0
      // kill sends nothing and just tests whether the process exists.
      if (*end != '\0' || pid <= 0 || name[7] < '0' || name[7] > '9') continue;
      // A process of another user still counts as running (EPERM).
      if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) continue;
      found.emplace_back(pid, dir + "/" + name);
    }
    closedir(d);
  }
  // The pairs compare by number first: PID 900 comes before 1200, which a sort of the names would
  // reverse.
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

bool FindOpenMsxSocket(std::string& path, std::string& error) {
  // The path is both input and output. It is written just when exactly one socket is found, so a
  // failure leaves it empty.
  if (!path.empty()) return true;
  const std::string dir = OpenMsxSocketDir();
  const std::vector<std::string> sockets = OpenMsxSockets(dir);
  if (sockets.empty()) {
    error = "no openMSX is running (no socket in " + dir + ")";
    return false;
  }
  if (sockets.size() > 1) {
    error = "several openMSX are running:";
    for (size_t i = 0; i < sockets.size(); ++i) error += (i ? ", " : " ") + sockets[i];
    error += "; name the socket of one";
    return false;
  }
  path = sockets[0];
  return true;
}

// The client is the sole owner of the descriptor, which is why it cannot be copied: a copy would
// close the same number twice.
OpenMsxClient::~OpenMsxClient() {
  if (fd_ >= 0) close(fd_);
}

bool OpenMsxClient::Connect(const std::string& path, std::string& error) {
  // A second Connect drops the old connection first. Every way of failing below leaves fd_ at -1,
  // so that Command refuses instead of using a dead descriptor.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // Bytes left from an earlier connection would otherwise be taken as the answer to the first
  // command on the new one.
  pending_.clear();
  path_ = path;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The test is >= because the terminating zero must fit as well; the memcpy below copies size + 1
  // bytes.
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = path + ": not a usable socket name (too long)";
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // Refuses only what exists and is no socket. A missing path passes on to connect, whose ENOENT
  // gets its own message below.
  if (struct stat st; stat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
    error = path + ": not a socket";
    return false;
  }
  // Non-blocking, so that the waiting happens in poll, where the timeout applies, and not inside
  // connect, send or recv. SOCK_CLOEXEC keeps the descriptor out of programs this process starts.
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) {
    error = std::string("cannot make a socket: ") + std::strerror(errno);
    return false;
  }
  int rc = connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  if (rc != 0 && (errno == EINPROGRESS || errno == EAGAIN)) {
    // A listener whose queue is full: wait for it to take us.
    pollfd p{fd_, POLLOUT, 0};
    rc = poll(&p, 1, timeout_ms_);
    if (rc == 0) {
      error = path + ": openMSX did not take the connection within " + Seconds(timeout_ms_);
      close(fd_);
      fd_ = -1;
      return false;
    }
    // Being writable says that the attempt has ended, not how. SO_ERROR holds the outcome, and
    // copying it to errno lets the messages below serve an immediate failure and a delayed one
    // alike.
    int so = 0;
    socklen_t len = sizeof so;
    if (rc > 0 && getsockopt(fd_, SOL_SOCKET, SO_ERROR, &so, &len) == 0) {
      errno = so;
      rc = so == 0 ? 0 : -1;
    } else {
      rc = -1;
    }
  }
  if (rc != 0) {
    // Saved at once, because building the message may itself change errno.
    const int e = errno;
    if (e == ENOENT) {
      error = path + ": no such socket (is openMSX running?)";
    } else if (e == ECONNREFUSED) {
      error = path + ": connection refused (no openMSX listens there)";
    } else {
      error = path + ": cannot connect: " + std::strerror(e);
    }
    close(fd_);
    fd_ = -1;
    return false;
  }
  // Opens the XML stream in which the commands follow as elements; it is sent once for each
  // connection.
  if (!SendAll("<openmsx-control>\n", error)) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

bool OpenMsxClient::SendAll(const std::string& bytes, std::string& error) {
  // One deadline covers the whole message, however many partial sends it takes, so a slow reader
  // cannot stretch the wait piece by piece.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms_);
  size_t done = 0;
  while (done < bytes.size()) {
    // Without MSG_NOSIGNAL a connection closed by openMSX would raise SIGPIPE, which by default
    // ends the process; with it, send returns EPIPE.
    const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      const int rc = poll(&p, 1, RemainingMs(deadline));
      if (rc == 0) {
        error = "openMSX (" + path_ + ") took no more input within " + Seconds(timeout_ms_);
        return false;
      }
      // Any event, an error or hang-up included, leads back to send, which then succeeds or sets
      // the errno to report. An interrupted poll also goes round, with the time that is left.
      if (rc > 0 || errno == EINTR) continue;
    }
    error = errno == EPIPE || errno == ECONNRESET ? "openMSX (" + path_ + ") closed the connection"
                                                  : path_ + ": cannot send: " + std::strerror(errno);
    return false;
  }
  return true;
}

// Replies are matched to commands by order alone, so one command is sent and its reply awaited
// before the next. `reply` is also filled when openMSX refuses the command, and `error` then holds
// its first line.
bool OpenMsxClient::Command(const std::string& tcl, std::string& reply, std::string& error) {
  if (fd_ < 0) {
    error = "not connected to openMSX";
    return false;
  }
  if (!SendAll("<command>" + XmlEscape(tcl) + "</command>\n", error)) return false;
  // Starts after the sending, which had a deadline of its own, so a call can last up to about
  // twice the timeout.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms_);
  char chunk[65536];
  for (;;) {
    bool ok = false;
    // Looks at the buffered bytes before waiting: a single recv may have brought a whole reply or
    // just a part of one.
    if (TakeOpenMsxReply(pending_, ok, reply)) {
      if (!ok) {
        error = "openMSX: " + OneLine(reply);
        return false;
      }
      return true;
    }
    // Tested only when no whole reply is there, so it bounds the memory taken by a stream that
    // never completes one, to the limit plus one chunk.
    if (pending_.size() > kMaxPending) {
      error = "openMSX (" + path_ + ") sent more than a reply can hold";
      return false;
    }
    pollfd p{fd_, POLLIN, 0};
    const int rc = poll(&p, 1, RemainingMs(deadline));
    if (rc == 0) {
      error = "openMSX (" + path_ + ") did not answer within " + Seconds(timeout_ms_);
      return false;
    }
    if (rc < 0) {
      if (errno == EINTR) continue;
      error = path_ + ": cannot wait for openMSX: " + std::strerror(errno);
      return false;
    }
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n == 0) {
      error = "openMSX (" + path_ + ") closed the connection";
      return false;
    }
    if (n < 0) {
      // Readiness from poll is no promise that recv finds data; going round again keeps the same
      // deadline.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      error = path_ + ": cannot receive: " + std::strerror(errno);
      return false;
    }
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

// The ampersand must be escaped too, or a Tcl "&&" would break the XML. Quotes may stay, since the
// text stands between tags and not in an attribute.
std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// A single pass that never reads its own output again: "&amp;lt;" becomes "&lt;" and not "<". An
// entity it does not know stays as it was, since only the ampersand is copied and the scan goes on
// behind it.
std::string XmlUnescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    // Leaves names of up to nine characters, enough for "#x10FFFF"; a stray ampersand far ahead of
    // some semicolon is plain text.
    if (semi == std::string::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string name = text.substr(i + 1, semi - i - 1);
    if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* end = nullptr;
      const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // "&#65;" and "&#x41;" both give "A". Zero, values past the end of Unicode and trailing
      // rubbish leave the text undecoded.
      if (digits.empty() || *end != '\0' || cp == 0 || cp > 0x10FFFF) {
        out += '&';
        continue;
      }
      AppendUtf8(out, static_cast<char32_t>(cp));
    } else {
      out += '&';
      continue;
    }
    // Onto the semicolon; the loop's own step then moves past it.
    i = semi;
  }
  return out;
}

// Changes none of its arguments while it returns false, so the caller can append more bytes and
// simply try again.
bool TakeOpenMsxReply(std::string& buffer, bool& ok, std::string& text) {
  size_t open = 0;
  for (;; ++open) {
    open = buffer.find("<reply", open);
    // The character after "<reply" must have arrived as well: it tells the element from one whose
    // longer name begins the same way.
    if (open == std::string::npos || open + 6 >= buffer.size()) return false;
    const char after = buffer[open + 6];
    if (after == ' ' || after == '>' || after == '/' || after == '\t' || after == '\n') break;
  }
  const size_t tag_end = buffer.find('>', open);
  if (tag_end == std::string::npos) return false;
  const std::string tag = buffer.substr(open, tag_end - open);
  const size_t result = tag.find("result=");
  std::string value;
  // "result=" has 7 characters, so the quote stands at +7 and the value starts at +8. Either kind
  // of quote works, as the closing one is searched by the same character. Without the attribute
  // the value stays empty and the reply counts as refused.
  if (result != std::string::npos && result + 8 < tag.size()) {
    const char quote = tag[result + 7];
    const size_t close = tag.find(quote, result + 8);
    if (close != std::string::npos) value = tag.substr(result + 8, close - result - 8);
  }
  size_t end;
  // A self-closed element has no text and no "</reply>" to wait for.
  if (tag_end > open && buffer[tag_end - 1] == '/') {
    text.clear();
    end = tag_end + 1;
  } else {
    // The raw search is enough because a "<" inside the reply's text must be escaped in XML.
    // Unescaping therefore comes after the cut, not before.
    const size_t close = buffer.find("</reply>", tag_end);
    if (close == std::string::npos) return false;
    text = XmlUnescape(buffer.substr(tag_end + 1, close - tag_end - 1));
    end = close + 8;
  }
  ok = value == "ok";
  // Drops everything up to the end of this reply, elements before it included, and keeps what
  // follows for the next call.
  buffer.erase(0, end);
  return true;
}

// The masks pick out the five mode bits: M4 and M3 set, M5, M2 and M1 clear. Other bits, such as
// display on in R#1 (40h), have no say.
bool IsScreen5Mode(uint8_t r0, uint8_t r1) { return (r0 & 0x0E) == 0x06 && (r1 & 0x18) == 0; }

std::string ScreenModeName(uint8_t r0, uint8_t r1, uint8_t r25) {
  // The mode bits M5 M4 M3 (R#0 bits 3..1), M2 (R#1 bit 3), M1 (R#1 bit 4).
  const int bits = ((r0 & 0x0E) << 1) | ((r1 & 0x08) >> 2) | ((r1 & 0x10) >> 4);
  // The bits stand as M5 M4 M3 M2 M1. With R#0 = 06h and R#1 = 40h the first term is 0Ch and the
  // others 0, which is screen 5.
  switch (bits) {
    case 0x01: return "screen 0 (TEXT 1, 40 columns)";
    case 0x09: return "screen 0 (TEXT 2, 80 columns)";
    case 0x00: return "screen 1 (GRAPHIC 1)";
    case 0x04: return "screen 2 (GRAPHIC 2)";
    case 0x02: return "screen 3 (MULTICOLOR)";
    case 0x08: return "screen 4 (GRAPHIC 3)";
    case 0x0C: return "screen 5 (GRAPHIC 4)";
    case 0x10: return "screen 6 (GRAPHIC 5)";
    case 0x14: return "screen 7 (GRAPHIC 6)";
    case 0x1C:
      // The V9958's colour coding of GRAPHIC 7 (R#25: YJK bit 3, YAE bit 4).
      if (r25 & 0x08) return r25 & 0x10 ? "screen 10 or 11 (YJK with YAE)" : "screen 12 (YJK)";
      return "screen 8 (GRAPHIC 7)";
    default: {
      static const char kHex[] = "0123456789ABCDEF";
      std::string s = "no defined mode (R#0 = ";
      s += {kHex[r0 >> 4], kHex[r0 & 15]};
      s += "h, R#1 = ";
      s += {kHex[r1 >> 4], kHex[r1 & 15]};
      return s + "h)";
    }
  }
}

namespace {

// The picture as screen 5 holds it in video memory: two pixels a byte, the
// left one in the high nibble, 128 bytes a line.
std::vector<uint8_t> Screen5Vram(const MsxPicture& picture) {
  // Starts as zeros, so a picture of fewer than 212 lines is filled up with colour 0; lines past
  // 212 are ignored.
  std::vector<uint8_t> vram(kPictureBytes);
  for (int y = 0; y < 212 && y < picture.lines; ++y) {
    for (int x = 0; x < 128; ++x) {
      const size_t p = static_cast<size_t>(y) * kMsxWidth + 2 * x;
      // Pixels 3 and 12 make 3Ch. The masks keep a value above 15 from spilling into its
      // neighbour.
      vram[128 * y + x] = static_cast<uint8_t>((picture.pixels[p] & 15) << 4 | (picture.pixels[p + 1] & 15));
    }
  }
  return vram;
}

}  // namespace

std::string ShowScreen5Command(const MsxPicture& picture) {
  const std::vector<uint8_t> vram = Screen5Vram(picture);
  const std::vector<uint8_t> palette = PaletteBytes(picture.palette);
  const std::string park = std::to_string(kParkAddress), park1 = std::to_string(kParkAddress + 1);
  const std::string c = "debug write {CPU regs} ", v = "debug write {VDP regs} ";
  std::string tcl;
  // The parking loop: JR to itself, 18h FEh. Written where the CPU sees
  // RAM; a machine whose page 3 does not take it is refused untouched.
  tcl += "debug write memory " + park + " 0x18; debug write memory " + park1 + " 0xFE\n";
  // Tcl's error ends the script here, so neither the CPU's registers nor the VDP's are touched,
  // and the message comes back as a refused reply.
  tcl += "if {[debug read memory " + park + "] != 0x18 || [debug read memory " + park1 +
         "] != 0xFE} {error \"no RAM at FD9Ah for the parking loop\"}\n";
  // IFF1 and IFF2 off, PC onto the loop (the register file's PC is high byte first).
  tcl += c + "27 0; " + c + "20 " + std::to_string(kParkAddress >> 8) + "; " + c + "21 " +
         std::to_string(kParkAddress & 0xFF) + "\n";
  // A command of the VDP's own could still be drawing: STOP.
  tcl += v + "46 0\n";
  // GRAPHIC 4: M4 and M3, no interrupt from the VDP, display on, page 0,
  // the sprite tables where screen 5 keeps them, backdrop colour 0 (so
  // colour 0 shows entry 0), sprites off (R#8 SPD) and colour 0 not
  // transparent-keyed (TP off), 212 lines without interlace (R#9 keeps the
  // 50/60 Hz bit and the dot clock bit), no vertical scroll; on a V9958 no
  // YJK, no wide screen, no horizontal scroll.
  tcl += v + "0 0x06; " + v + "1 0x40; " + v + "2 0x1F; " + v + "5 0xEF; " + v + "11 0x00; " + v + "6 0x0F; " + v +
         "7 0x00\n";
  // The brackets are evaluated inside openMSX, on the registers as they are at that moment. An R#8
  // of 28h becomes 0Ah: TP (20h) falls to the mask and SPD (02h) is added. An R#9 of 02h becomes
  // 82h, 212 lines with the 50/60 Hz bit kept.
  tcl += v + "8 [expr {([debug read {VDP regs} 8] & 0xC8) | 0x02}]; " + v +
         "9 [expr {0x80 | ([debug read {VDP regs} 9] & 0x03)}]; " + v + "23 0\n";
  tcl += v + "25 0; " + v + "26 0; " + v + "27 0\n";
  // The memory after the mode: the VRAM debuggable follows the mode's
  // addressing, and GRAPHIC 4 is not interleaved.
  tcl += "debug write_block VRAM 0 [binary decode hex " + Hex(vram.data(), vram.size()) + "]\n";
  // The same 32 bytes go to two places: the copy in video memory and the VDP's own palette, which
  // is the one that sets the colours shown.
  const std::string pal = Hex(palette.data(), palette.size());
  tcl += "debug write_block VRAM " + std::to_string(kPaletteAddress) + " [binary decode hex " + pal + "]\n";
  tcl += "debug write_block {VDP palette} 0 [binary decode hex " + pal + "]\n";
  // The script's last result becomes the reply's text; a short fixed word avoids sending anything
  // bulky back.
  tcl += "return ok";
  return tcl;
}

std::string TakeScreen5Command() {
  // The two bracketed reads stand side by side and so form one Tcl word: 27136 picture bytes, then
  // 32 of palette, 54336 hex digits in all.
  return "binary encode hex [debug read_block VRAM 0 " + std::to_string(kPictureBytes) +
         "][debug read_block {VDP palette} 0 32]";
}

bool ShowOnOpenMsx(OpenMsxClient& client, const MsxPicture& picture, std::string& error) {
  MachineFacts facts;
  if (!ProbeMachine(client, facts, error) || !CheckMsx2(facts, error)) return false;
  // What a read of the screen must give back once the picture stands.
  std::vector<uint8_t> want = Screen5Vram(picture);
  const std::vector<uint8_t> palette = PaletteBytes(picture.palette);
  // The same order as TakeScreen5Command returns, pixels and then palette, so that one comparison
  // checks both.
  want.insert(want.end(), palette.begin(), palette.end());
  std::string reply;
  std::vector<uint8_t> got;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!client.Command(ShowScreen5Command(picture), reply, error)) {
      error = "the picture did not reach the MSX: " + error;
      return false;
    }
    // A drawing command of the VDP's own that was under way can still put a
    // byte over the picture once the MSX runs on (seen at boot, while the
    // start-up logo is drawn): the screen is read back a moment later and
    // the picture shown again until it stands.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    if (!client.Command(TakeScreen5Command(), reply, error)) {
      error = "cannot read the MSX's screen back: " + error;
      return false;
    }
    // An answer that does not decode counts as a mismatch and uses up an attempt, whereas a failed
    // command ends the call at once.
    if (Unhex(reply, got) && got == want) return true;
  }
  error = "the MSX kept drawing over the picture";
  return false;
}

bool TakeFromOpenMsx(OpenMsxClient& client, MsxPicture& picture, std::string& error) {
  MachineFacts facts;
  if (!ProbeMachine(client, facts, error) || !CheckMsx2(facts, error)) return false;
  // These registers come from the probe, one command before the screen is read, and the machine
  // keeps running between the two.
  if (!IsScreen5Mode(facts.regs[0], facts.regs[1])) {
    error = "the MSX shows " + ScreenModeName(facts.regs[0], facts.regs[1], facts.regs[25]) + ", not screen 5";
    return false;
  }
  std::string reply;
  std::vector<uint8_t> bytes;
  if (!client.Command(TakeScreen5Command(), reply, error)) {
    error = "cannot read the MSX's screen: " + error;
    return false;
  }
  // Must come before the loops below, which index all 27168 bytes without a check of their own.
  if (!Unhex(reply, bytes) || bytes.size() != kPictureBytes + 32) {
    error = "openMSX's answer with the MSX's screen is not understood";
    return false;
  }
  // The caller's picture is replaced only here, after every check, so a failure leaves it as it
  // was.
  picture = MsxPicture(212);
  for (int i = 0; i < kPictureBytes; ++i) {
    // The reverse of Screen5Vram: 3Ch gives 3 on the left and 12 on the right.
    picture.pixels[2 * i] = bytes[i] >> 4;
    picture.pixels[2 * i + 1] = bytes[i] & 15;
  }
  for (int i = 0; i < 16; ++i) picture.palette[i] = ColorOfEntry(&bytes[kPictureBytes + 2 * i]);
  return true;
}

bool SendToOpenMsx(const std::string& socket, const MsxPicture& picture, std::string& error, int timeout_ms) {
  // A copy, because FindOpenMsxSocket writes the path it finds into its argument.
  std::string path = socket;
  OpenMsxClient client(timeout_ms);
  // The && chain stops at the first failure, so `error` holds that step's message. The connection
  // closes when the client goes out of scope, whatever the outcome.
  return FindOpenMsxSocket(path, error) && client.Connect(path, error) && ShowOnOpenMsx(client, picture, error);
}

bool ReceiveFromOpenMsx(const std::string& socket, MsxPicture& picture, std::string& error, int timeout_ms) {
  std::string path = socket;
  OpenMsxClient client(timeout_ms);
  return FindOpenMsxSocket(path, error) && client.Connect(path, error) && TakeFromOpenMsx(client, picture, error);
}

}  // namespace conv
