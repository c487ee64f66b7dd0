/*
 * Turns script text into host settings and a list of commands, one line at a time, stopping at the
 * first line it cannot accept. The first word of a line selects a branch, which takes further
 * words off the same view, checks their ranges and fills one Command. Key names and typed text
 * become BIOS key codes here, so whoever runs the commands only has numbers to push. Host settings
 * must precede all commands; ApplyTo copies them into the machine's configuration.
 */
#include "frontends/common/script.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>

#include "platform/keys.h"

namespace front {

// The three switches are written in every case, as on when the script has no line for them. The
// two optional values are written only when the script gave them, so the configuration otherwise
// keeps its own.
void HostSettings::ApplyTo(pc::MachineConfig& config) const {
  config.mouse_present = mouse;
  config.vga_present = vga;
  config.vesa_present = vesa;
  if (memory) config.largest_free_block = *memory;
  // Tests whether a value was given, not whether it is nonzero: "host granularity 0" does reach
  // the configuration.
  if (granularity_kb) config.granularity_kb = *granularity_kb;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for the negative values a
  // plain char may hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Splits off the first word; rest starts after the single blank that ends it.
std::string_view NextWord(std::string_view& s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  size_t j = i;
  while (j < s.size() && !IsSpace(s[j])) ++j;
  std::string_view word = s.substr(i, j - i);
  // At the end of the line there is no blank to skip, and j + 1 would lie past the end, where
  // substr throws. In "type  hi" only the first blank goes, leaving " hi" as the text.
  s = s.substr(j < s.size() ? j + 1 : j);
  return word;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Reads into a long long first, so that a number too large for T fails the range check instead of
// wrapping. value is left untouched on failure.
template <typename T>
bool ParseNumber(std::string_view word, T& value, T lo, T hi) {
  if (word.empty()) return false;
  const char* first = word.data();
  if (*first == '+') ++first;  // "move +3 -2" reads naturally
  long long v = 0;
  auto [end, ec] = std::from_chars(first, word.data() + word.size(), v);
  // "12x" stops at the x, so end falls short of the word's end; a lone "+" leaves no digits and
  // sets ec.
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  if (v < static_cast<long long>(lo) || v > static_cast<long long>(hi)) return false;
  value = static_cast<T>(v);
  return true;
}

// The text must be longer than the prefix, so something is left to name a key: "shift++" becomes
// "+", while a bare "ctrl+" stays whole.
bool StripPrefix(std::string& s, std::string_view prefix) {
  if (s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0) {
    s.erase(0, prefix.size());
    return true;
  }
  return false;
}

// The line as an error message quotes it: control characters as \xNN, so
// that a NUL or an escape sequence can neither cut nor garble the message.
std::string Shown(std::string_view line) {
  std::string out;
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      // High digit first: the escape character 0x1B gives 1 and 11, shown as \x1B.
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The last page of the card's video memory: 64 KB each, four planes.
int32_t LastPage() {
  // Measured on a default configuration, so host lines in the script do not move the limit. Pages
  // count from 0, hence the 1 taken off: room for four pages makes 3 the last.
  return static_cast<int32_t>(pc::MachineConfig{}.video_memory / (4 * pc::Vga::kPageBytes)) - 1;
}

std::string Resolve(std::string_view path, const std::string& base_dir) {
  std::filesystem::path p{std::string(path)};
  if (base_dir.empty() || p.is_absolute()) return p.string();
  return (std::filesystem::path(base_dir) / p).string();
}

}  // namespace

bool ParseKeySpec(std::string_view spec, uint16_t& code) {
  std::string rest(spec);
  pc::KeyMods mods{};
  // Modifiers in any order; "+" alone and "shift++" still name the plus key.
  for (bool more = true; more;) {
    // Prefixes are matched on a lower-case copy and the same length is cut from rest, whose own
    // case must survive: in "Ctrl+A" the capital A decides which branch below is taken.
    std::string low = Lower(rest);
    more = false;
    for (auto [prefix, flag] : {std::pair{"shift+", &mods.shift}, std::pair{"ctrl+", &mods.ctrl},
                                std::pair{"alt+", &mods.alt}}) {
      if (StripPrefix(low, prefix)) {
        rest.erase(0, std::string_view(prefix).size());
        *flag = true;
        more = true;
        break;
      }
    }
  }
  if (rest.empty()) return false;
  pc::HostKey key{};
  // Lower-case letters, digits and longer names are looked up by name. A single capital or sign
  // goes through KeyForChar, which may add Shift.
  if (rest.size() > 1 || (rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= '0' && rest[0] <= '9')) {
    if (!pc::HostKeyFromName(Lower(rest), key)) return false;
  } else {
    // Any other printable character names the key that types it.
    bool needs_shift = false;
    if (!pc::KeyForChar(rest[0], key, needs_shift)) return false;
    if (needs_shift) mods.shift = true;
  }
  code = pc::BiosKeyCode(key, mods);
  return code != 0;
}

// Codes are appended as the text is read, so after a failure codes still holds those of the
// characters before the bad one. ParseScript drops the whole command in that case.
bool TypeText(std::string_view text, std::vector<uint16_t>& codes) {
  for (char c : text) {
    pc::HostKey key{};
    bool needs_shift = false;
    if (!pc::KeyForChar(c, key, needs_shift)) return false;
    pc::KeyMods mods{};
    mods.shift = needs_shift;
    const uint16_t code = pc::BiosKeyCode(key, mods);
    if (code == 0) return false;
    codes.push_back(code);
  }
  return true;
}

bool ParseScript(std::string_view text, Script& script, std::string& error,
                 const std::string& base_dir) {
  // Results of an earlier parse must not mix with this one. After a failure script holds what came
  // before the bad line.
  script = Script{};
  // Editors on some systems begin a UTF-8 file with a byte order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool commands_seen = false;
  int number = 0;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // Without the test for npos, eol + 1 would wrap to 0 and the last line would be read again for
    // ever.
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    ++number;
    // Must happen before the words are split: "type" takes the rest of the line as it is and would
    // try to type the carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + " (\"" + Shown(line) + "\"): " + why;
      return false;
    };
    // A NUL would end the line early wherever it is shown or taken as text.
    if (const size_t nul = line.find('\0'); nul != std::string_view::npos)
      return fail("a NUL byte at column " + std::to_string(nul + 1));

    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;

    // Starts from the untrimmed line, since blanks at the end of a "type" line are part of its
    // text.
    std::string_view rest = line;
    const std::string word(NextWord(rest));
    Command cmd;
    cmd.line = number;

    if (word == "host") {
      // Blank lines and comments do not set commands_seen, so they may stand before and between
      // host lines.
      if (commands_seen) return fail("host settings must come before every other command");
      const std::string what(NextWord(rest));
      const std::string_view value = NextWord(rest);
      if (!Trim(rest).empty()) return fail("too many arguments");
      if (what == "mouse" || what == "vga" || what == "vesa") {
        bool on;
        if (value == "off") on = false;
        else if (value == "on") on = true;
        else return fail("expected \"off\" or \"on\" after \"host " + what + "\"");
        (what == "mouse" ? script.host.mouse : what == "vga" ? script.host.vga : script.host.vesa) = on;
      } else if (what == "memory") {
        uint32_t bytes = 0;
        if (!ParseNumber<uint32_t>(value, bytes, 1, std::numeric_limits<uint32_t>::max()))
          return fail("expected a number of bytes from 1 to 4294967295");
        script.host.memory = bytes;
      } else if (what == "granularity") {
        uint16_t kb = 0;
        if (!ParseNumber<uint16_t>(value, kb, 0, 64))
          return fail("expected a granularity in KB from 0 to 64");
        script.host.granularity_kb = kb;
      } else {
        return fail("unknown host setting \"" + what + "\"");
      }
      continue;
    }

    commands_seen = true;
    if (word == "frames") {
      cmd.op = Op::Frames;
      // Zero is refused because the host would take its turn at the next retrace, just as it does
      // for 1.
      if (!ParseNumber<int32_t>(NextWord(rest), cmd.a, 1, 100'000'000))
        return fail("expected a number of frames from 1 to 100000000");
      if (!Trim(rest).empty()) return fail("too many arguments");
    } else if (word == "move") {
      cmd.op = Op::Move;
      if (!ParseNumber<int32_t>(NextWord(rest), cmd.a, -32768, 32767) ||
          !ParseNumber<int32_t>(NextWord(rest), cmd.b, -32768, 32767))
        return fail("expected two mickey counts DX DY from -32768 to 32767");
      if (!Trim(rest).empty()) return fail("too many arguments");
    } else if (word == "press" || word == "release") {
      cmd.op = word == "press" ? Op::Press : Op::Release;
      const std::string b = Lower(NextWord(rest));
      if (b == "left") cmd.a = 0;
      else if (b == "right") cmd.a = 1;
      else return fail("expected \"left\" or \"right\"");
      if (!Trim(rest).empty()) return fail("too many arguments");
    } else if (word == "key") {
      cmd.op = Op::Key;
      const std::string_view spec = NextWord(rest);
      if (spec.empty()) return fail("expected a key name");
      if (!Trim(rest).empty()) return fail("too many arguments");
      uint16_t code = 0;
      if (!ParseKeySpec(spec, code)) return fail("unknown key \"" + std::string(spec) + "\"");
      cmd.keys.push_back(code);
    } else if (word == "type") {
      cmd.op = Op::Type;
      // Not trimmed: a second blank after the word counts as text, so a line can type blanks
      // alone.
      if (rest.empty()) return fail("expected text to type");
      if (!TypeText(rest, cmd.keys)) return fail("the text holds a character no key types");
    } else if (word == "shot") {
      cmd.op = Op::Shot;
      // The file name is everything left on the line, so it may contain blanks but not begin or
      // end with one.
      const std::string_view file = Trim(rest);
      if (file.empty()) return fail("expected a file name");
      cmd.path = Resolve(file, base_dir);
    } else if (word == "page") {
      cmd.op = Op::Page;
      if (!ParseNumber<int32_t>(NextWord(rest), cmd.a, 0, LastPage()))
        return fail("expected a page number from 0 to " + std::to_string(LastPage()) +
                    " (the pages of the video memory)");
      const std::string_view file = Trim(rest);
      if (file.empty()) return fail("expected a file name");
      cmd.path = Resolve(file, base_dir);
    } else {
      return fail("unknown command \"" + word + "\"");
    }
    script.commands.push_back(std::move(cmd));
  }
  return true;
}

}  // namespace front
