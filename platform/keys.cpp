#include "platform/keys.h"

#include <array>
#include <cctype>

namespace pc {

namespace {

enum Flags : uint8_t {
  kPlain = 0,
  kCaps = 1,    // Caps Lock swaps the normal and shift codes (letters)
  kNumPad = 2,  // Num Lock swaps them (keypad digits and point)
};

// One row per key, as the enhanced keyboard BIOS forms its buffer words
// (high byte scan code, low byte character). 0 in a column: that
// combination puts nothing into the buffer. With several modifiers down the
// BIOS looks at Alt first, then Ctrl, then Shift.
struct KeyRow {
  HostKey key;
  const char* name;  // script name
  uint8_t scan;
  uint16_t normal, shift, ctrl, alt;
  uint8_t flags;
};

constexpr KeyRow kKeyTable[] = {
    // key                   name      scan  normal  shift   ctrl    alt
    {HostKey::kNone,         "",       0x00, 0x0000, 0x0000, 0x0000, 0x0000, kPlain},
    {HostKey::kA,            "a",      0x1E, 0x1E61, 0x1E41, 0x1E01, 0x1E00, kCaps},
    {HostKey::kB,            "b",      0x30, 0x3062, 0x3042, 0x3002, 0x3000, kCaps},
    {HostKey::kC,            "c",      0x2E, 0x2E63, 0x2E43, 0x2E03, 0x2E00, kCaps},
    {HostKey::kD,            "d",      0x20, 0x2064, 0x2044, 0x2004, 0x2000, kCaps},
    {HostKey::kE,            "e",      0x12, 0x1265, 0x1245, 0x1205, 0x1200, kCaps},
    {HostKey::kF,            "f",      0x21, 0x2166, 0x2146, 0x2106, 0x2100, kCaps},
    {HostKey::kG,            "g",      0x22, 0x2267, 0x2247, 0x2207, 0x2200, kCaps},
    {HostKey::kH,            "h",      0x23, 0x2368, 0x2348, 0x2308, 0x2300, kCaps},
    {HostKey::kI,            "i",      0x17, 0x1769, 0x1749, 0x1709, 0x1700, kCaps},
    {HostKey::kJ,            "j",      0x24, 0x246A, 0x244A, 0x240A, 0x2400, kCaps},
    {HostKey::kK,            "k",      0x25, 0x256B, 0x254B, 0x250B, 0x2500, kCaps},
    {HostKey::kL,            "l",      0x26, 0x266C, 0x264C, 0x260C, 0x2600, kCaps},
    {HostKey::kM,            "m",      0x32, 0x326D, 0x324D, 0x320D, 0x3200, kCaps},
    {HostKey::kN,            "n",      0x31, 0x316E, 0x314E, 0x310E, 0x3100, kCaps},
    {HostKey::kO,            "o",      0x18, 0x186F, 0x184F, 0x180F, 0x1800, kCaps},
    {HostKey::kP,            "p",      0x19, 0x1970, 0x1950, 0x1910, 0x1900, kCaps},
    {HostKey::kQ,            "q",      0x10, 0x1071, 0x1051, 0x1011, 0x1000, kCaps},
    {HostKey::kR,            "r",      0x13, 0x1372, 0x1352, 0x1312, 0x1300, kCaps},
    {HostKey::kS,            "s",      0x1F, 0x1F73, 0x1F53, 0x1F13, 0x1F00, kCaps},
    {HostKey::kT,            "t",      0x14, 0x1474, 0x1454, 0x1414, 0x1400, kCaps},
    {HostKey::kU,            "u",      0x16, 0x1675, 0x1655, 0x1615, 0x1600, kCaps},
    {HostKey::kV,            "v",      0x2F, 0x2F76, 0x2F56, 0x2F16, 0x2F00, kCaps},
    {HostKey::kW,            "w",      0x11, 0x1177, 0x1157, 0x1117, 0x1100, kCaps},
    {HostKey::kX,            "x",      0x2D, 0x2D78, 0x2D58, 0x2D18, 0x2D00, kCaps},
    {HostKey::kY,            "y",      0x15, 0x1579, 0x1559, 0x1519, 0x1500, kCaps},
    {HostKey::kZ,            "z",      0x2C, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00, kCaps},
    // Alt+digit has its own scan codes 78h..81h; Ctrl+2 is NUL, Ctrl+6 RS.
    {HostKey::k0,            "0",      0x0B, 0x0B30, 0x0B29, 0x0000, 0x8100, kPlain},
    {HostKey::k1,            "1",      0x02, 0x0231, 0x0221, 0x0000, 0x7800, kPlain},
    {HostKey::k2,            "2",      0x03, 0x0332, 0x0340, 0x0300, 0x7900, kPlain},
    {HostKey::k3,            "3",      0x04, 0x0433, 0x0423, 0x0000, 0x7A00, kPlain},
    {HostKey::k4,            "4",      0x05, 0x0534, 0x0524, 0x0000, 0x7B00, kPlain},
    {HostKey::k5,            "5",      0x06, 0x0635, 0x0625, 0x0000, 0x7C00, kPlain},
    {HostKey::k6,            "6",      0x07, 0x0736, 0x075E, 0x071E, 0x7D00, kPlain},
    {HostKey::k7,            "7",      0x08, 0x0837, 0x0826, 0x0000, 0x7E00, kPlain},
    {HostKey::k8,            "8",      0x09, 0x0938, 0x092A, 0x0000, 0x7F00, kPlain},
    {HostKey::k9,            "9",      0x0A, 0x0A39, 0x0A28, 0x0000, 0x8000, kPlain},
    {HostKey::kMinus,        "minus",  0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, kPlain},
    {HostKey::kEquals,       "equals", 0x0D, 0x0D3D, 0x0D2B, 0x0000, 0x8300, kPlain},
    {HostKey::kLeftBracket,  "lbracket", 0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00, kPlain},
    {HostKey::kRightBracket, "rbracket", 0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00, kPlain},
    {HostKey::kBackslash,    "backslash", 0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00, kPlain},
    {HostKey::kSemicolon,    "semicolon", 0x27, 0x273B, 0x273A, 0x0000, 0x2700, kPlain},
    {HostKey::kApostrophe,   "apostrophe", 0x28, 0x2827, 0x2822, 0x0000, 0x2800, kPlain},
    {HostKey::kGrave,        "grave",  0x29, 0x2960, 0x297E, 0x0000, 0x2900, kPlain},
    {HostKey::kComma,        "comma",  0x33, 0x332C, 0x333C, 0x0000, 0x3300, kPlain},
    {HostKey::kPeriod,       "period", 0x34, 0x342E, 0x343E, 0x0000, 0x3400, kPlain},
    {HostKey::kSlash,        "slash",  0x35, 0x352F, 0x353F, 0x0000, 0x3500, kPlain},
    {HostKey::kEscape,       "escape", 0x01, 0x011B, 0x011B, 0x011B, 0x0100, kPlain},
    {HostKey::kEnter,        "enter",  0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, kPlain},
    {HostKey::kBackspace,    "backspace", 0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00, kPlain},
    {HostKey::kTab,          "tab",    0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500, kPlain},
    {HostKey::kSpace,        "space",  0x39, 0x3920, 0x3920, 0x3920, 0x3920, kPlain},
    // Function keys: F1..F10 shift to 54h.., ctrl 5Eh.., alt 68h..; F11 and
    // F12 came with the enhanced keyboard and have scan codes 85h..8Ch.
    {HostKey::kF1,           "f1",     0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800, kPlain},
    {HostKey::kF2,           "f2",     0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900, kPlain},
    {HostKey::kF3,           "f3",     0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00, kPlain},
    {HostKey::kF4,           "f4",     0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00, kPlain},
    {HostKey::kF5,           "f5",     0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00, kPlain},
    {HostKey::kF6,           "f6",     0x40, 0x4000, 0x5900, 0x6300, 0x6D00, kPlain},
    {HostKey::kF7,           "f7",     0x41, 0x4100, 0x5A00, 0x6400, 0x6E00, kPlain},
    {HostKey::kF8,           "f8",     0x42, 0x4200, 0x5B00, 0x6500, 0x6F00, kPlain},
    {HostKey::kF9,           "f9",     0x43, 0x4300, 0x5C00, 0x6600, 0x7000, kPlain},
    {HostKey::kF10,          "f10",    0x44, 0x4400, 0x5D00, 0x6700, 0x7100, kPlain},
    {HostKey::kF11,          "f11",    0x57, 0x8500, 0x8700, 0x8900, 0x8B00, kPlain},
    {HostKey::kF12,          "f12",    0x58, 0x8600, 0x8800, 0x8A00, 0x8C00, kPlain},
    // The grey block: E0h in the character byte tells it from the keypad.
    {HostKey::kInsert,       "insert", 0x52, 0x52E0, 0x52E0, 0x92E0, 0xA200, kPlain},
    {HostKey::kDelete,       "delete", 0x53, 0x53E0, 0x53E0, 0x93E0, 0xA300, kPlain},
    {HostKey::kHome,         "home",   0x47, 0x47E0, 0x47E0, 0x77E0, 0x9700, kPlain},
    {HostKey::kEnd,          "end",    0x4F, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00, kPlain},
    {HostKey::kPageUp,       "pageup", 0x49, 0x49E0, 0x49E0, 0x84E0, 0x9900, kPlain},
    {HostKey::kPageDown,     "pagedown", 0x51, 0x51E0, 0x51E0, 0x76E0, 0xA100, kPlain},
    {HostKey::kUp,           "up",     0x48, 0x48E0, 0x48E0, 0x8DE0, 0x9800, kPlain},
    {HostKey::kDown,         "down",   0x50, 0x50E0, 0x50E0, 0x91E0, 0xA000, kPlain},
    {HostKey::kLeft,         "left",   0x4B, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00, kPlain},
    {HostKey::kRight,        "right",  0x4D, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00, kPlain},
    // Keypad: "normal" is Num Lock off (cursor codes with character 0),
    // "shift" the digit; Num Lock swaps the two. Alt+digits compose a
    // character code on the real BIOS and give no key of their own.
    {HostKey::kKp0,          "kp0",    0x52, 0x5200, 0x5230, 0x9200, 0x0000, kNumPad},
    {HostKey::kKp1,          "kp1",    0x4F, 0x4F00, 0x4F31, 0x7500, 0x0000, kNumPad},
    {HostKey::kKp2,          "kp2",    0x50, 0x5000, 0x5032, 0x9100, 0x0000, kNumPad},
    {HostKey::kKp3,          "kp3",    0x51, 0x5100, 0x5133, 0x7600, 0x0000, kNumPad},
    {HostKey::kKp4,          "kp4",    0x4B, 0x4B00, 0x4B34, 0x7300, 0x0000, kNumPad},
    {HostKey::kKp5,          "kp5",    0x4C, 0x4C00, 0x4C35, 0x8F00, 0x0000, kNumPad},
    {HostKey::kKp6,          "kp6",    0x4D, 0x4D00, 0x4D36, 0x7400, 0x0000, kNumPad},
    {HostKey::kKp7,          "kp7",    0x47, 0x4700, 0x4737, 0x7700, 0x0000, kNumPad},
    {HostKey::kKp8,          "kp8",    0x48, 0x4800, 0x4838, 0x8D00, 0x0000, kNumPad},
    {HostKey::kKp9,          "kp9",    0x49, 0x4900, 0x4939, 0x8400, 0x0000, kNumPad},
    {HostKey::kKpPeriod,     "kp_period", 0x53, 0x5300, 0x532E, 0x9300, 0x0000, kNumPad},
    // Keypad Enter and / share scan codes with the main keys; the enhanced
    // BIOS marks them with E0h in the scan byte instead.
    {HostKey::kKpEnter,      "kp_enter", 0x1C, 0xE00D, 0xE00D, 0xE00A, 0xA600, kPlain},
    {HostKey::kKpSlash,      "kp_slash", 0x35, 0xE02F, 0xE02F, 0x9500, 0xA400, kPlain},
    {HostKey::kKpStar,       "kp_star",  0x37, 0x372A, 0x372A, 0x9600, 0x3700, kPlain},
    {HostKey::kKpMinus,      "kp_minus", 0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, kPlain},
    {HostKey::kKpPlus,       "kp_plus",  0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00, kPlain},
};

static_assert(std::size(kKeyTable) == static_cast<size_t>(HostKey::kCount),
              "one row per HostKey");

constexpr bool RowsInEnumOrder() {
  for (size_t i = 0; i < std::size(kKeyTable); ++i)
    if (static_cast<size_t>(kKeyTable[i].key) != i) return false;
  return true;
}
static_assert(RowsInEnumOrder(), "rows are indexed by HostKey");

const KeyRow* RowOf(HostKey key) {
  const auto i = static_cast<size_t>(key);
  return i < std::size(kKeyTable) ? &kKeyTable[i] : nullptr;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
  return true;
}

}  // namespace

uint16_t BiosKeyCode(HostKey key, KeyMods mods) {
  const KeyRow* row = RowOf(key);
  if (!row || key == HostKey::kNone) return 0;
  if (mods.alt) return row->alt;
  if (mods.ctrl) return row->ctrl;
  bool shifted = mods.shift;
  if ((row->flags & kCaps) && mods.caps_lock) shifted = !shifted;
  if ((row->flags & kNumPad) && mods.num_lock) shifted = !shifted;
  return shifted ? row->shift : row->normal;
}

uint8_t ScanCode(HostKey key) {
  const KeyRow* row = RowOf(key);
  return row ? row->scan : 0;
}

std::string_view HostKeyName(HostKey key) {
  const KeyRow* row = RowOf(key);
  return row ? row->name : "";
}

bool KeyForChar(char c, HostKey& key, bool& needs_shift) {
  needs_shift = false;
  switch (c) {
    case '\r': case '\n': key = HostKey::kEnter; return true;
    case '\t': key = HostKey::kTab; return true;
    case '\b': key = HostKey::kBackspace; return true;
    case 0x1B: key = HostKey::kEscape; return true;
    case ' ': key = HostKey::kSpace; return true;
    default: break;
  }
  const auto ch = static_cast<unsigned char>(c);
  if (ch < 0x21 || ch > 0x7E) return false;
  // The main keyboard comes before the keypad in the table, so '*', '+',
  // '-', '/' and '.' are typed there, as a US typist would.
  for (const KeyRow& row : kKeyTable) {
    if (row.key == HostKey::kNone || (row.flags & kNumPad)) continue;
    if ((row.normal >> 8) == 0xE0 || (row.normal & 0xFF) == 0xE0) continue;
    if ((row.normal & 0xFF) == ch) {
      key = row.key;
      return true;
    }
    if ((row.shift & 0xFF) == ch) {
      key = row.key;
      needs_shift = true;
      return true;
    }
  }
  return false;
}

bool HostKeyFromName(std::string_view name, HostKey& key) {
  if (name.empty()) return false;
  if (name.size() > 1) {
    for (const KeyRow& row : kKeyTable) {
      if (row.key != HostKey::kNone && SameWord(name, row.name)) {
        key = row.key;
        return true;
      }
    }
    return false;
  }
  bool shift = false;
  // A single character: a letter names its key in either case; any other
  // printable character names the key that types it.
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return KeyForChar(c, key, shift);
}

}  // namespace pc
