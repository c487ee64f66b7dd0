// Loaders and the script parser against damaged input: valid PCX and
// screen-5 files made here, then cut short, bit-flipped, given extreme header
// fields or runs past their end, and fed to the loaders as the program calls
// them; random and mutated script texts fed to the parser. Every case must
// end without a crash (the sanitizer build catches stray accesses), draw only
// where the caller lets the picture go, and change the DAC only as the file
// says. The mutations come from fixed seeds, so a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "formats/pcx.h"
#include "formats/screen5.h"
#include "frontends/common/script.h"
#include "panels/color_window.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "tests/files_test_support.h"
#include "tests/pcx_corpus.h"
#include "tests/screen5_corpus.h"
#include "tests/test_machine.h"

namespace {

using files_test::Bytes;
using files_test::WriteHostFile;
using pcx_corpus::kPcxCallers;
using pcx_corpus::PcxCaller;
using pcx_corpus::PcxCase;
using pcx_corpus::PcxSeed;
using pcx_corpus::PcxSeeds;
using pcx_corpus::SetWord;
using screen5_corpus::Pl5;
using screen5_corpus::Screen5File;
using pcx_corpus::WordAt;

constexpr int kWindowLines = 1024;  // four pages of 256 lines behind the CPU window
using Window = std::vector<uint8_t>;  // kWindowLines x 256 pixels, window line by line

class LoaderRobustnessTest : public files_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    before_.resize(kWindowLines * 256);
    for (int line = 0; line < kWindowLines; ++line)
      for (int x = 0; x < 256; ++x) {
        const uint8_t v = static_cast<uint8_t>(x * 7 + line * 13 + (line >> 8) * 101);
        before_[line * 256 + x] = v;
        testpc::SetPagePixel(machine_->vga, line / 256, x, line % 256, v);
      }
    dac_ = SetArbitraryDac(33);
  }

  uint8_t Pixel(int line, int x) const { return testpc::PagePixel(machine_->vga, line / 256, x, line % 256); }

  // Compares the window with `expected` and puts `before_` back wherever the
  // load changed it, so the next case starts from the same pages.
  void ExpectWindowAndRestore(const Window& expected, const std::string& what) {
    int faults = 0;
    for (int line = 0; line < kWindowLines; ++line)
      for (int x = 0; x < 256; ++x) {
        const uint8_t got = Pixel(line, x);
        const size_t i = static_cast<size_t>(line) * 256 + x;
        if (got != expected[i] && faults++ < 3)
          ADD_FAILURE() << what << ": page " << line / 256 << " pixel " << x << "," << line % 256 << " is "
                        << int(got) << ", expected " << int(expected[i]);
        if (got != before_[i]) testpc::SetPagePixel(machine_->vga, line / 256, x, line % 256, before_[i]);
      }
  }

  void ExpectDacAndRestore(const DacBlock& expected, const std::string& what) {
    const DacBlock now = ReadDac();
    EXPECT_EQ(now, expected) << what << ": DAC";
    if (now != dac_) WriteDacBlock(dac_);
  }

  void ExpectNothingLeftOpen(const std::string& what) {
    EXPECT_EQ(machine_->dos.OpenFiles(), 0) << what;
    EXPECT_EQ(Display().WorkPage, expected_page_) << what;
  }

  Window before_;
  DacBlock dac_;
  int16_t expected_page_ = 0;
};

// ---------------------------------------------------------------------------
// PCX

class PcxRobustnessTest : public LoaderRobustnessTest {
 protected:
  // What a file's header says: whether the loader takes it (run-length
  // coded, 8 bits a pixel, at most one plane), and the picture's width
  // and height (0 without a whole header).
  struct Header {
    bool accepted;
    int width, height;
  };
  static Header HeaderOf(const Bytes& file) {
    if (file.size() < kPcxHeaderSize) return {false, 0, 0};
    return {file[2] == 1 && file[3] == 8 && file[65] <= 1, WordAt(file, 8) - WordAt(file, 4) + 1,
            WordAt(file, 10) - WordAt(file, 6) + 1};
  }

  // Loads `file` as `caller` does and checks the outcome against what its
  // header allows. Returns whether the load reported a picture.
  bool LoadAndCheck(const Bytes& file, const PcxCaller& caller, const std::string& what_in,
                    const PcxSeed* exact = nullptr) {
    const std::string what = what_in + " via " + caller.name + " (" + std::to_string(file.size()) + " bytes)";
    WriteHostFile(Host("PIC.PCX"), file);
    SelectPage(caller.page);
    expected_page_ = caller.page;
    bool drew;
    if (caller.file_window) {
      TFilewindow window;
      window.FileName = "PIC";
      Panels().ColorWindow.PaletteBase = kBank;
      drew = window.LoadPCX();
      Panels().ColorWindow.PaletteBase = 128;
      EXPECT_EQ(window.PictureBuffer, nullptr) << what;
      ExpectNothingLeftOpen(what);
      CheckBankPicture(file, drew, what);
      return drew;
    } else {
      PcxReader reader;
      drew = PcxLoad("PIC.PCX", 0, 0, caller.end_line, reader);
      EXPECT_EQ(reader.ReadBuffer, nullptr) << what;
      EXPECT_EQ(reader.File, -1) << what;
    }
    ExpectNothingLeftOpen(what);

    // Only a header the loader accepts lets anything be drawn.
    const auto [accepted, width, height] = HeaderOf(file);
    if (drew) {
      EXPECT_TRUE(accepted && width >= 1 && height >= 1 && file.size() > kPcxHeaderSize)
          << what << ": a picture drawn from a header that does not allow one";
    }

    // The lines the picture may reach: its height, the caller's end line
    // and the window from the work page down, never round to page 0.
    int lines = caller.end_line == 0 ? height : std::min<int>(caller.end_line, height);
    lines = std::max(0, std::min(lines, kWindowLines - 256 * caller.page));
    const int columns = std::min(width, 256);
    Window expected = before_;
    const int first = 256 * caller.page;
    if (drew) {
      for (int line = first; line < first + lines; ++line)
        for (int x = 0; x < columns; ++x) {
          const size_t i = static_cast<size_t>(line) * 256 + x;
          if (exact) expected[i] = exact->pixels[static_cast<size_t>(line - first) * exact->width + x];
          else expected[i] = Pixel(line, x);  // anything may come there
        }
    }
    ExpectWindowAndRestore(expected, what);

    // The colours are the file's last 768 bytes, taken only with a picture
    // and only when the file holds that many bytes behind its header.
    DacBlock dac = dac_;
    if (drew && file.size() >= kPcxHeaderSize + kPcxPaletteSize)
      for (size_t i = 0; i < 768; ++i) dac[i] = file[file.size() - 768 + i] >> 2;
    ExpectDacAndRestore(dac, what);
    return drew;
  }

  // The file window takes a PCX into the bank as a picture of 16 colours:
  // the top left 256 x 256 pixels at most, each the bank's base + 0..15, and
  // of the DAC only the bank's 16 entries, on MSX levels; only a whole
  // picture with its palette (behind its 0Ch byte) is taken.
  static constexpr uint16_t kBank = 176;
  void CheckBankPicture(const Bytes& file, bool drew, const std::string& what) {
    const auto [accepted, width, height] = HeaderOf(file);
    if (drew) {
      EXPECT_TRUE(accepted && width >= 1 && height >= 1 && file.size() > kPcxHeaderSize + kPcxPaletteSize &&
                  file[file.size() - kPcxPaletteSize - 1] == 0x0C)
          << what << ": a picture taken from a file that does not hold one";
    }
    Window expected = before_;
    if (drew) {
      // What the picture does not cover of the 212 lines is the bank's colour 0.
      for (int line = 0; line < 212; ++line)
        for (int x = 0; x < 256; ++x) expected[static_cast<size_t>(3 * 256 + line) * 256 + x] = kBank;
      for (int line = 0; line < std::min(height, 256); ++line)
        for (int x = 0; x < std::min(width, 256); ++x) {
          const size_t i = static_cast<size_t>(3 * 256 + line) * 256 + x;
          expected[i] = Pixel(3 * 256 + line, x);
          if (expected[i] < kBank || expected[i] >= kBank + 16) {
            ADD_FAILURE() << what << ": pixel " << x << "," << line << " is " << int(expected[i]) << ", not in the bank";
            return;
          }
        }
    }
    ExpectWindowAndRestore(expected, what);
    DacBlock dac = dac_;
    if (drew) {
      const DacBlock now = ReadDac();
      for (size_t i = 3 * kBank; i < 3 * (kBank + 16); ++i) {
        EXPECT_EQ(now[i] % 9, 0) << what << ": DAC component " << i << " is no MSX level";
        dac[i] = now[i];
      }
    }
    ExpectDacAndRestore(dac, what);
  }
};

// The start-up loader takes a file without a palette too (the DAC gets its
// last 768 bytes); the file window refuses one as damaged.
TEST_F(PcxRobustnessTest, ValidFilesDrawTheirPictureThroughEveryCaller) {
  for (const PcxSeed& seed : PcxSeeds())
    for (const PcxCaller& caller : kPcxCallers)
      EXPECT_EQ(LoadAndCheck(seed.file, caller, seed.name, &seed), seed.palette || !caller.file_window)
          << seed.name << " via " << caller.name;
}

TEST_F(PcxRobustnessTest, FilesCutShortAtEveryBoundary) {
  for (const PcxCase& c : pcx_corpus::CutShort()) LoadAndCheck(c.file, kPcxCallers[c.caller], c.name);
}

TEST_F(PcxRobustnessTest, ExtremeAndReversedHeaderFields) {
  for (const PcxCase& c : pcx_corpus::HeaderFields()) LoadAndCheck(c.file, kPcxCallers[c.caller], c.name);
}

TEST_F(PcxRobustnessTest, HeaderOnlyRunsPastTheEndAndLongFiles) {
  for (const PcxCase& c : pcx_corpus::RunsPastTheEnd()) LoadAndCheck(c.file, kPcxCallers[c.caller], c.name);
}

TEST_F(PcxRobustnessTest, RandomBitFlipsAndOverwrites) {
  for (const PcxCase& c : pcx_corpus::BitFlips()) LoadAndCheck(c.file, kPcxCallers[c.caller], c.name);
}

// ---------------------------------------------------------------------------
// Screen 5

class Screen5RobustnessTest : public LoaderRobustnessTest {
 protected:
  void SetUp() override {
    LoaderRobustnessTest::SetUp();
    expected_page_ = 3;
  }
  void TearDown() override {
    Panels().ColorWindow.PaletteBase = 128;
    LoaderRobustnessTest::TearDown();
  }

  static void Put(const std::filesystem::path& path, const Bytes* bytes) {
    std::error_code ec;
    if (bytes) WriteHostFile(path, *bytes);
    else std::filesystem::remove(path, ec);
  }

  // Loads `picture` (absent when null) as .GE5, or as .SR5 beside `pl5`,
  // onto page 3 with palette `bank`, and checks page 3, the other pages and
  // the DAC against what the file holds.
  void LoadAndCheck(const Bytes* picture, const Bytes* pl5, bool sr5, int bank, const std::string& what_in) {
    const std::string what = what_in + (sr5 ? " as .SR5" : " as .GE5") + " bank " + std::to_string(bank) +
                             (picture ? " (" + std::to_string(picture->size()) + " bytes)" : " (missing)");
    Put(Host("PIC.GE5"), sr5 ? nullptr : picture);
    Put(Host("PIC.SR5"), sr5 ? picture : nullptr);
    Put(Host("PIC.PL5"), pl5);
    const uint8_t base = static_cast<uint8_t>(128 + 16 * bank);
    Panels().ColorWindow.PaletteBase = base;
    SelectPage(3);
    TFilewindow window;
    window.FileName = "PIC";
    window.FileType = sr5 ? 3 : 4;
    const bool loaded = sr5 ? window.LoadSR5() : window.LoadGE5();
    EXPECT_EQ(window.PictureBuffer, nullptr) << what;
    EXPECT_EQ(window.File, -1) << what;
    ExpectNothingLeftOpen(what);
    EXPECT_EQ(loaded, picture != nullptr) << what;

    // The bytes behind the 7-byte header, at most the buffer's worth.
    Bytes data;
    if (picture && picture->size() > kBsaveHeaderSize)
      data.assign(picture->begin() + kBsaveHeaderSize,
                  picture->begin() + std::min<size_t>(picture->size(), kBsaveHeaderSize + TFilewindow::kPictureBufferSize));
    if (loaded) {
      EXPECT_EQ(window.BytesRead, data.size()) << what;
    }
    const bool marked = data.size() >= kScreen5PictureBytes + 7 &&
                        std::memcmp(data.data() + kScreen5PictureBytes, kForeignDataMark, 7) == 0;
    const int lines = !marked && data.size() >= 27393 && data.size() <= 33023 ? 256 : 212;

    Window expected = before_;
    if (loaded)
      for (int y = 0; y < lines; ++y)
        for (int x = 0; x < 256; ++x) {
          const size_t at = 128 * static_cast<size_t>(y) + x / 2;
          const uint8_t b = at < data.size() ? data[at] : 0;
          expected[(3 * 256 + y) * 256 + x] = static_cast<uint8_t>(base + (x % 2 ? b & 15 : b >> 4));
        }
    ExpectWindowAndRestore(expected, what);

    DacBlock dac = dac_;
    auto decode = [&](const uint8_t* entry, int index) {
      uint8_t r, g, b;
      DecodePaletteEntry(entry, r, g, b);
      dac[3 * index] = r;
      dac[3 * index + 1] = g;
      dac[3 * index + 2] = b;
    };
    if (loaded && !sr5 && data.size() >= kScreen5PaletteBytes)
      for (int i = 0; i < 16; ++i) decode(&data[data.size() - 32 + 2 * i], base + i);
    if (loaded && sr5 && pl5 && pl5->size() >= kPl5Bytes)
      for (int i = 0; i < 128; ++i) decode(&(*pl5)[2 * i], 128 + i);
    ExpectDacAndRestore(dac, what);
  }
};

TEST_F(Screen5RobustnessTest, FilesOfEveryInterestingLength) {
  const Bytes pl5 = Pl5(256);
  int n = 0;
  for (size_t length : screen5_corpus::kFileLengths) {
    const Bytes file = screen5_corpus::FileOfLength(length, 41);
    const int bank = n++ % 8;
    LoadAndCheck(&file, nullptr, false, bank, "length " + std::to_string(length));
    LoadAndCheck(&file, &pl5, true, bank, "length " + std::to_string(length));
  }
  LoadAndCheck(nullptr, nullptr, false, 0, "no file");
  LoadAndCheck(nullptr, &pl5, true, 5, "no file");
}

TEST_F(Screen5RobustnessTest, PaletteFilesOfEveryLengthAndStrangeHeaders) {
  const Bytes picture = Screen5File(27136, 51);
  for (size_t count : {size_t{0}, size_t{1}, size_t{255}, size_t{256}, size_t{257}, size_t{70000}}) {
    const Bytes pl5 = Pl5(count);
    LoadAndCheck(&picture, &pl5, true, static_cast<int>(count % 8), "palette file of " + std::to_string(count));
  }
  std::mt19937 rng(52);
  for (int round = 0; round < 6; ++round) {
    Bytes file = Screen5File(27168 + round * 1500, 53 + round);
    for (int i = 0; i < 7; ++i) file[i] = static_cast<uint8_t>(rng());
    LoadAndCheck(&file, nullptr, round % 2 == 1, round, "random header, round " + std::to_string(round));
  }
}

TEST_F(Screen5RobustnessTest, ForeignDataMarksWholeAndBroken) {
  std::mt19937 rng(61);
  for (size_t length : screen5_corpus::kMarkLengths) {
    for (bool whole : {true, false}) {
      Bytes file = Screen5File(length, 62);
      const size_t room = std::min<size_t>(7, length - 27136);
      std::memcpy(file.data() + 7 + 27136, kForeignDataMark, room);
      if (!whole) file[7 + 27136 + rng() % room] ^= static_cast<uint8_t>(1 << (rng() % 8));
      LoadAndCheck(&file, nullptr, false, static_cast<int>(length % 8),
                   std::string(whole ? "mark" : "broken mark") + " in " + std::to_string(length));
    }
  }
}

TEST_F(Screen5RobustnessTest, DirectoriesInPlaceOfTheFiles) {
  // A directory of the picture's name is no picture: nothing drawn, false.
  // One of the palette file's name leaves the colours as they are.
  const Bytes picture = Screen5File(27136, 81);
  std::filesystem::create_directory(Host("PIC.GE5"));
  SelectPage(3);
  TFilewindow window;
  window.FileName = "PIC";
  EXPECT_FALSE(window.LoadGE5());
  ExpectNothingLeftOpen("directory PIC.GE5");
  ExpectWindowAndRestore(before_, "directory PIC.GE5");
  ExpectDacAndRestore(dac_, "directory PIC.GE5");
  std::filesystem::remove(Host("PIC.GE5"));
  WriteHostFile(Host("PIC.SR5"), picture);
  std::filesystem::create_directory(Host("PIC.PL5"));
  window.FileType = 3;
  EXPECT_TRUE(window.LoadSR5());
  ExpectNothingLeftOpen("directory PIC.PL5");
  EXPECT_EQ(ReadDac(), dac_);
}

TEST_F(PcxRobustnessTest, ADirectoryInPlaceOfTheFileDrawsNothing) {
  std::filesystem::create_directory(Host("PIC.PCX"));
  SelectPage(3);
  expected_page_ = 3;
  TFilewindow window;
  window.FileName = "PIC";
  EXPECT_FALSE(window.LoadPCX());
  ExpectNothingLeftOpen("directory PIC.PCX");
  ExpectWindowAndRestore(before_, "directory PIC.PCX");
  ExpectDacAndRestore(dac_, "directory PIC.PCX");
}

// ---------------------------------------------------------------------------
// Script parser

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t eol = text.find('\n', start);
    if (eol == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, eol - start));
    start = eol + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += lines[i] + "\n";
  return text;
}

// Parses `text` and checks the outcome: a script whose commands carry
// increasing line numbers within the text, or an error that names a line
// such that every line before it parses and the line itself fails.
void CheckScript(const std::string& text, int depth = 0) {
  front::Script script;
  std::string error;
  const bool ok = front::ParseScript(text, script, error, "/base");
  const std::vector<std::string> lines = SplitLines(text);
  const std::string shown = ::testing::PrintToString(text);
  if (ok) {
    int last = 0;
    for (const front::Command& c : script.commands) {
      EXPECT_GT(c.line, last) << shown;
      EXPECT_LE(c.line, static_cast<int>(lines.size())) << shown;
      last = c.line;
      if (c.op == front::Op::Shot || c.op == front::Op::Page) {
        EXPECT_FALSE(c.path.empty()) << shown;
      }
      if (c.op == front::Op::Frames) {
        EXPECT_GE(c.a, 1) << shown;
      }
      if (c.op == front::Op::Page) {
        EXPECT_TRUE(c.a >= 0 && c.a <= 255) << shown;
      }
      if (c.op == front::Op::Key) {
        EXPECT_EQ(c.keys.size(), 1u) << shown;
      }
    }
    return;
  }
  int number = 0;
  ASSERT_EQ(std::sscanf(error.c_str(), "line %d (", &number), 1) << shown << " gave " << error;
  ASSERT_GE(number, 1) << shown << " gave " << error;
  ASSERT_LE(number, static_cast<int>(lines.size())) << shown << " gave " << error;
  if (depth > 0) return;
  front::Script before;
  std::string none;
  EXPECT_TRUE(front::ParseScript(JoinLines(lines, number - 1), before, none, "/base"))
      << shown << ": the lines before the one named fail on their own: " << none;
  std::string again;
  EXPECT_FALSE(front::ParseScript(JoinLines(lines, number), before, again, "/base")) << shown;
  EXPECT_EQ(again, error) << shown;
}

const char* const kScriptLines[] = {
    "host mouse off", "host vga on", "host vesa off", "host memory 393216", "host granularity 4",
    "host granularity 64", "host memory 4294967295", "# comment", "", "   \t", "frames 3", "frames 100000000",
    "move -5 +7", "move -32768 32767", "press left", "release right", "key shift+f1", "key ctrl+alt+del",
    "key +", "key shift++", "key kp_enter", "key #", "type Hi!", "type a b\tc", "shot out/a.png",
    "page 2 /tmp/p.png", "page 15 x", ("\xEF\xBB\xBF" "frames 1"), "frames 1\r",
};
const char* const kScriptPieces[] = {
    "host", "mouse", "memory", "granularity", "frames", "move", "press", "release", "key", "type", "shot",
    "page", "left", "right", "on", "off", "0", "-1", "+", "-", "+-5", "--5", "99999999999999999999", "65",
    "4294967296", "shift+", "ctrl+", "alt+", "f12", "\t", " ", "  ", "\r", "\xFF", "\x80", "\x01", "#", "\"",
    "\xEF\xBB\xBF", "/", "..", "a.png",
};

TEST(ScriptRobustness, RandomAndMutatedScriptsParseOrNameALine) {
  std::mt19937 rng(71);
  auto pick_line = [&]() -> std::string {
    return kScriptLines[rng() % (sizeof kScriptLines / sizeof *kScriptLines)];
  };
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(rng() % 10);
    for (int i = 0; i < count; ++i) {
      std::string line;
      switch (rng() % 4) {
        case 0:  // a valid line
          line = pick_line();
          break;
        case 1: {  // pieces in any order
          const int words = static_cast<int>(rng() % 5);
          for (int w = 0; w < words; ++w) {
            if (w) line += rng() % 4 ? " " : "\t";
            line += kScriptPieces[rng() % (sizeof kScriptPieces / sizeof *kScriptPieces)];
          }
          break;
        }
        case 2: {  // a valid line with bytes changed, dropped or put in
          line = pick_line();
          const int edits = 1 + static_cast<int>(rng() % 3);
          for (int e = 0; e < edits; ++e) {
            const size_t at = line.empty() ? 0 : rng() % (line.size() + 1);
            const char c = static_cast<char>(rng() % 4 ? rng() % 96 + 32 : rng() % 256);
            switch (rng() % 3) {
              case 0: if (at < line.size()) line[at] = c; break;
              case 1: if (at < line.size()) line.erase(at, 1); break;
              default: line.insert(at, 1, c); break;
            }
          }
          break;
        }
        default: {  // raw bytes, NUL included
          const int length = static_cast<int>(rng() % 24);
          for (int k = 0; k < length; ++k) line += static_cast<char>(rng() % 256);
          break;
        }
      }
      text += line;
      if (i + 1 < count || rng() % 2) text += rng() % 5 ? "\n" : "\r\n";
    }
    CheckScript(text);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // One long line and many lines: no limit of the parser's own shows.
  CheckScript(std::string(100000, 'x'));
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "frames 1\n";
  CheckScript(many + "jump\n");
  CheckScript(std::string("type ") + std::string(50000, 'a'));
  CheckScript(std::string(1, '\0'));
  CheckScript("\n\n\n\r\n\r");
}

}  // namespace
