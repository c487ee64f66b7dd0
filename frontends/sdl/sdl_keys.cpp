/*
 * Translates SDL scan codes and modifier bits into the machine's own key and modifier types. Runs
 * of keys that both enumerations hold in the same order are mapped by offset, the rest one by one
 * in a switch. SdlHost::HandleKey passes both results to pc::BiosKeyCode.
 */
#include "frontends/sdl/sdl_keys.h"

namespace front {

pc::HostKey HostKeyFromSdl(SDL_Scancode s) {
  using K = pc::HostKey;
  // The offset holds only while HostKey keeps its letters consecutive from kA: SDL_SCANCODE_C is 2
  // past A and gives kA + 2. The ranges below rely on the same for digits, function keys and
  // keypad.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<K>(static_cast<int>(K::kA) + (s - SDL_SCANCODE_A));
  // SDL orders the digit row 1..9, 0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<K>(static_cast<int>(K::k1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<K>(static_cast<int>(K::kF1) + (s - SDL_SCANCODE_F1));
  // Keypad 0 follows 9 in SDL's order, so it is left to the switch.
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return static_cast<K>(static_cast<int>(K::kKp1) + (s - SDL_SCANCODE_KP_1));
  switch (s) {
    case SDL_SCANCODE_0: return K::k0;
    case SDL_SCANCODE_MINUS: return K::kMinus;
    case SDL_SCANCODE_EQUALS: return K::kEquals;
    case SDL_SCANCODE_LEFTBRACKET: return K::kLeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return K::kRightBracket;
    case SDL_SCANCODE_BACKSLASH: return K::kBackslash;
    case SDL_SCANCODE_NONUSBACKSLASH: return K::kBackslash;  // the 102nd key
    case SDL_SCANCODE_NONUSHASH: return K::kBackslash;
    case SDL_SCANCODE_SEMICOLON: return K::kSemicolon;
    case SDL_SCANCODE_APOSTROPHE: return K::kApostrophe;
    case SDL_SCANCODE_GRAVE: return K::kGrave;
    case SDL_SCANCODE_COMMA: return K::kComma;
    case SDL_SCANCODE_PERIOD: return K::kPeriod;
    case SDL_SCANCODE_SLASH: return K::kSlash;
    case SDL_SCANCODE_ESCAPE: return K::kEscape;
    case SDL_SCANCODE_RETURN: return K::kEnter;
    case SDL_SCANCODE_BACKSPACE: return K::kBackspace;
    case SDL_SCANCODE_TAB: return K::kTab;
    case SDL_SCANCODE_SPACE: return K::kSpace;
    case SDL_SCANCODE_INSERT: return K::kInsert;
    case SDL_SCANCODE_DELETE: return K::kDelete;
    case SDL_SCANCODE_HOME: return K::kHome;
    case SDL_SCANCODE_END: return K::kEnd;
    case SDL_SCANCODE_PAGEUP: return K::kPageUp;
    case SDL_SCANCODE_PAGEDOWN: return K::kPageDown;
    case SDL_SCANCODE_UP: return K::kUp;
    case SDL_SCANCODE_DOWN: return K::kDown;
    case SDL_SCANCODE_LEFT: return K::kLeft;
    case SDL_SCANCODE_RIGHT: return K::kRight;
    case SDL_SCANCODE_KP_0: return K::kKp0;
    case SDL_SCANCODE_KP_PERIOD: return K::kKpPeriod;
    case SDL_SCANCODE_KP_ENTER: return K::kKpEnter;
    case SDL_SCANCODE_KP_DIVIDE: return K::kKpSlash;
    case SDL_SCANCODE_KP_MULTIPLY: return K::kKpStar;
    case SDL_SCANCODE_KP_MINUS: return K::kKpMinus;
    case SDL_SCANCODE_KP_PLUS: return K::kKpPlus;
    // Keys without a counterpart, the shift keys among them, end here, and HandleKey drops them.
    default: return K::kNone;
  }
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each combine the left and right key's bits, so either side
// sets the flag. The caps and num bits tell that the lock is on, not that its key is held.
pc::KeyMods KeyModsFromSdl(Uint16 mod) {
  pc::KeyMods m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.caps_lock = (mod & KMOD_CAPS) != 0;
  m.num_lock = (mod & KMOD_NUM) != 0;
  return m;
}

}  // namespace front
