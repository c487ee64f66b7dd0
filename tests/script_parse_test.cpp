// The headless runner's script: every command form, the errors that end a
// run with status 2 before the program starts, and the key names.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frontends/common/script.h"
#include "platform/machine.h"

namespace {

using front::Op;
using front::ParseScript;
using front::Script;

// Host lines fill s.host and the rest become s.commands, so one text proves both halves of the
// parser. The text also mixes in a CRLF ending, an explicit plus sign, blank lines and comments,
// none of which may disturb the values read.
TEST(ScriptParse, ReadsEveryCommand) {
  Script s;
  std::string error;
  const char* text =
      "# a comment\n"
      "host mouse off\n"
      "host vga off\r\n"
      "host vesa off\n"
      "host memory 393216\n"
      "host granularity 4\n"
      "\n"
      "   \t\n"
      "  # indented comment\n"
      "frames 3\n"
      "move -5 +7\n"
      "press left\n"
      "release right\n"
      "key shift+f1\n"
      "type Hi!\n"
      "shot out/a.png\n"
      "page 2 /tmp/p.png\n";
  ASSERT_TRUE(ParseScript(text, s, error, "/base")) << error;
  EXPECT_FALSE(s.host.mouse);
  EXPECT_FALSE(s.host.vga);
  EXPECT_FALSE(s.host.vesa);
  EXPECT_EQ(s.host.memory, 393216u);
  EXPECT_EQ(s.host.granularity_kb, 4);
  // The five host lines add no command; only the eight from frames to page count.
  ASSERT_EQ(s.commands.size(), 8u);
  EXPECT_EQ(s.commands[0].op, Op::Frames);
  EXPECT_EQ(s.commands[0].a, 3);
  // Line numbers start at 1 and count comments, blank lines and host lines too: frames is the
  // tenth line of the text, though the first command.
  EXPECT_EQ(s.commands[0].line, 10);
  EXPECT_EQ(s.commands[1].op, Op::Move);
  EXPECT_EQ(s.commands[1].a, -5);
  EXPECT_EQ(s.commands[1].b, 7);
  EXPECT_EQ(s.commands[2].op, Op::Press);
  // Buttons are numbered, left 0 and right 1.
  EXPECT_EQ(s.commands[2].a, 0);
  EXPECT_EQ(s.commands[3].op, Op::Release);
  EXPECT_EQ(s.commands[3].a, 1);
  EXPECT_EQ(s.commands[4].op, Op::Key);
  // A key is stored as its BIOS word, scan code in the high byte and character in the low one.
  // Shift+F1 has no character, so the low byte is 0.
  EXPECT_EQ(s.commands[4].keys, std::vector<uint16_t>{0x5400});
  EXPECT_EQ(s.commands[5].op, Op::Type);
  // One word for each character: H is 2348h, where 23h is the key and 48h the letter. The
  // exclamation mark is found on the 1 key, scan code 02h.
  EXPECT_EQ(s.commands[5].keys, (std::vector<uint16_t>{0x2348, 0x1769, 0x0221}));
  EXPECT_EQ(s.commands[6].op, Op::Shot);
  EXPECT_EQ(s.commands[6].path, "/base/out/a.png");  // relative names are fixed at parse time
  EXPECT_EQ(s.commands[6].line, 16);
  EXPECT_EQ(s.commands[7].op, Op::Page);
  EXPECT_EQ(s.commands[7].a, 2);
  EXPECT_EQ(s.commands[7].path, "/tmp/p.png");

  pc::MachineConfig config;
  // The host settings do nothing until they are applied to a machine's configuration, where memory
  // becomes the largest free block.
  s.host.ApplyTo(config);
  EXPECT_FALSE(config.mouse_present);
  EXPECT_FALSE(config.vga_present);
  EXPECT_FALSE(config.vesa_present);
  EXPECT_EQ(config.largest_free_block, 393216u);
  EXPECT_EQ(config.granularity_kb, 4);
}

// The file name is the whole rest of the line, so a space inside it is kept. An absolute name is
// not joined to the base directory.
TEST(ScriptParse, PageKeepsAbsolutePathAndNumber) {
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript("page 11 /tmp/p 1.png\n", s, error, "/base")) << error;
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0].op, Op::Page);
  EXPECT_EQ(s.commands[0].a, 11);
  EXPECT_EQ(s.commands[0].path, "/tmp/p 1.png");
}

TEST(ScriptParse, TheLastPageOfTheCardIsTaken) {
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript("page 15 p.png\n", s, error)) << error;
  EXPECT_EQ(s.commands[0].a, 15);
  // Ties the parser's limit to the default card: pages 0 to 15 make 16, each of four kPageBytes
  // units, and together they fill video memory exactly. A change to either side alone fails here.
  EXPECT_EQ(static_cast<uint32_t>(s.commands[0].a + 1) * 4 * pc::Vga::kPageBytes, pc::MachineConfig{}.video_memory);
}

TEST(ScriptParse, ANulByteIsNamedAndNeverCutsTheMessage) {
  Script s;
  std::string error;
  // The length is given because a string built from the bare literal would end at the NUL, and the
  // parser would never see it.
  const std::string text("frames 1\nshot a\0b.png\nframes 2\n", 30);
  EXPECT_FALSE(ParseScript(text, s, error));
  EXPECT_NE(error.find("line 2 "), std::string::npos) << error;
  // Columns count from 1 within the line: "shot a" takes 1 to 6, so the NUL is at 7.
  EXPECT_NE(error.find("NUL byte at column 7"), std::string::npos) << error;
  EXPECT_NE(error.find("shot a\\x00b.png"), std::string::npos) << error;
  // A raw NUL in the message would end it early wherever it is printed as a C string.
  EXPECT_EQ(error.find('\0'), std::string::npos);
  // Other control characters in a quoted line are shown, not sent.
  EXPECT_FALSE(ParseScript("jump \x1B[2J\n", s, error));
  // Sent raw, this sequence would clear an ANSI terminal instead of showing the faulty line.
  EXPECT_NE(error.find("jump \\x1B[2J"), std::string::npos) << error;
}

TEST(ScriptParse, TypeKeepsSpacesAndShifts) {
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript("type a B:\n", s, error)) << error;
  // Only the space after the command name separates; the one between a and B is typed as 3920h. B
  // and the colon carry their shifted characters, 42h and 3Ah, with the scan code of the key
  // itself.
  EXPECT_EQ(s.commands[0].keys, (std::vector<uint16_t>{0x1E61, 0x3920, 0x3042, 0x273A}));
}

TEST(ScriptParse, SkipsAByteOrderMark) {
  Script s;
  std::string error;
  // The literal is split after the mark because f is a hex digit, and the escape would otherwise
  // swallow the start of "frames".
  ASSERT_TRUE(ParseScript("\xEF\xBB\xBF" "frames 2\n", s, error)) << error;
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0].a, 2);
}

TEST(ScriptParse, EmptyScriptHasNoCommands) {
  Script s;
  std::string error;
  // A script without commands is valid, not an error.
  ASSERT_TRUE(ParseScript("", s, error));
  EXPECT_TRUE(s.commands.empty());
  ASSERT_TRUE(ParseScript("# nothing\n\n", s, error));
  EXPECT_TRUE(s.commands.empty());
}

struct BadLine {
  const char* text;
  int line;
  const char* says;  // a piece of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadLine's namespace; it
// makes a failing row readable.
void PrintTo(const BadLine& b, std::ostream* os) { *os << "line " << b.line << " of \"" << b.text << "\""; }

class ScriptParseBad : public ::testing::TestWithParam<BadLine> {};

// Both the line number and a telling piece of the message are checked, so a row cannot pass by
// being refused for another reason.
TEST_P(ScriptParseBad, NamesTheLine) {
  Script s;
  std::string error;
  EXPECT_FALSE(ParseScript(GetParam().text, s, error)) << GetParam().text;
  EXPECT_NE(error.find("line " + std::to_string(GetParam().line) + " "), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptParseBad,
    ::testing::Values(
        BadLine{"jump 3\n", 1, "unknown command"},
        BadLine{"frames 1\n\nframes\n", 3, "frames"},
        BadLine{"frames 0\n", 1, "frames"},
        BadLine{"frames -2\n", 1, "frames"},
        BadLine{"frames 12x\n", 1, "frames"},
        BadLine{"frames 2 3\n", 1, "too many"},
        BadLine{"move 1\n", 1, "DX DY"},
        BadLine{"move 1 40000\n", 1, "DX DY"},
        BadLine{"press middle\n", 1, "left"},
        BadLine{"release\n", 1, "left"},
        BadLine{"key\n", 1, "key name"},
        BadLine{"key nosuchkey\n", 1, "unknown key"},
        BadLine{"key ctrl+1\n", 1, "unknown key"},  // the BIOS gives no code for it
        BadLine{"key shift+\n", 1, "unknown key"},
        BadLine{"key a b\n", 1, "too many"},
        BadLine{"type\n", 1, "text"},
        BadLine{"type caf\xc3\xa9\n", 1, "character"},
        BadLine{"shot\n", 1, "file name"},
        BadLine{"page x a.png\n", 1, "page number"},
        BadLine{"page 3\n", 1, "file name"},
        // The card has 1 MB of video memory: pages 0..15.
        BadLine{"page 16 a.png\n", 1, "page number from 0 to 15"},
        BadLine{"page 255 a.png\n", 1, "page number from 0 to 15"},
        BadLine{"frames 1\nhost mouse off\n", 2, "before every other command"},
        BadLine{"host mouse maybe\n", 1, "off"},
        BadLine{"host memory 0\n", 1, "bytes"},
        BadLine{"host memory 99999999999\n", 1, "bytes"},
        BadLine{"host granularity 65\n", 1, "granularity"},
        BadLine{"host colour off\n", 1, "unknown host setting"}));

struct KeyCase {
  const char* spec;
  uint16_t code;
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.spec; }

class ScriptKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeys, GivesTheBiosCode) {
  // No row expects 0, so a parse that succeeds without setting the code still fails.
  uint16_t code = 0;
  ASSERT_TRUE(front::ParseKeySpec(GetParam().spec, code)) << GetParam().spec;
  EXPECT_EQ(code, GetParam().code) << GetParam().spec;
}

// Pairs show what must stay distinct: a and A share scan code 1Eh but differ in the character, and
// the grey up key has E0h in its low byte where keypad 8 has 0. A lone plus is a key although plus
// also joins modifiers. Names ignore case, and Ctrl wins over Shift: Shift+Ctrl+A gives 1E01h, the
// same as ctrl+a.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptKeys,
    ::testing::Values(KeyCase{"escape", 0x011B}, KeyCase{"enter", 0x1C0D}, KeyCase{"a", 0x1E61},
                      KeyCase{"A", 0x1E41}, KeyCase{"ctrl+a", 0x1E01}, KeyCase{"alt+1", 0x7800},
                      KeyCase{"alt+8", 0x7F00}, KeyCase{"shift+f1", 0x5400}, KeyCase{"alt+f1", 0x6800},
                      KeyCase{"f1", 0x3B00}, KeyCase{"up", 0x48E0}, KeyCase{"kp8", 0x4800},
                      KeyCase{"kp_enter", 0xE00D}, KeyCase{"kp_slash", 0xE02F}, KeyCase{"+", 0x0D2B},
                      KeyCase{"!", 0x0221}, KeyCase{"Shift+Ctrl+A", 0x1E01}, KeyCase{"space", 0x3920}));

}  // namespace
