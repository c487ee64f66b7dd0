#include "frontends/sdl/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "frontends/common/end_signals.h"
#include "platform/keys.h"

namespace front {

namespace {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEscape = 0x011B;

uint16_t CodeForByte(unsigned char c) {
  if (c == 27) return kEscape;
  if (c == '\n' || c == '\r') return kEnter;
  pc::HostKey key{};
  bool shift = false;
  if (pc::KeyForChar(static_cast<char>(c), key, shift)) {
    pc::KeyMods mods;
    mods.shift = shift;
    if (uint16_t code = pc::BiosKeyCode(key, mods)) return code;
  }
  // A byte no key of the table types (Ctrl combinations, UTF-8): the key
  // wait only needs some key.
  return c < 0x80 ? c : kEnter;
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

uint16_t ReadTerminalKey() {
  termios saved{};
  const bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));  // Ctrl+C still interrupts
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  unsigned char c = 0;
  uint16_t code = kEnter;
  // Looked at ten times a second, so that a signal that came just before
  // the wait is not missed.
  pollfd in{STDIN_FILENO, POLLIN, 0};
  bool ready = false;
  while (!ready && !EndSignalPending()) ready = poll(&in, 1, 100) > 0;
  if (!ready) code = 0;
  if (ready && read(STDIN_FILENO, &c, 1) == 1) {
    code = CodeForByte(c);
    if (raw) {
      // A cursor key sends a whole sequence: it is one key, drop the rest.
      termios t{};
      tcgetattr(STDIN_FILENO, &t);
      t.c_cc[VMIN] = 0;
      t.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &t);
      unsigned char rest[32];
      while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
      }
    }
  }
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return code;
}

}  // namespace front
