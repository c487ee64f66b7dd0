// Screen-5 picture files: .GE5 and .SR5 with .PL5, saved and loaded on the
// work page and the DAC; MSX BSAVE dumps built from the MSX VRAM layout.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "formats/screen5.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "tests/files_test_support.h"
#include "tests/full_disk.h"

namespace {

using files_test::Bytes;
using files_test::Page;
using files_test::ReadHostFile;
using files_test::WriteHostFile;

// The colour number a test picture has at (x, y).
uint8_t Colour(int x, int y) { return static_cast<uint8_t>(((x * 7 + y * 3) ^ (x >> 2) ^ (y >> 3)) & 15); }

// 64 KB of MSX VRAM in screen 5: 256 lines of 128 bytes, two pixels a byte
// with the left one in the high nibble; the palette table at 7680h.
Bytes MsxVram() {
  Bytes vram(0x10000);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 128; ++x) vram[128 * y + x] = static_cast<uint8_t>(Colour(2 * x, y) << 4 | Colour(2 * x + 1, y));
  // A palette of its own in the table (0RRR0BBB, 00000GGG).
  for (int i = 0; i < 16; ++i) {
    vram[0x7680 + 2 * i] = static_cast<uint8_t>((i & 7) << 4 | (7 - (i & 7)));
    vram[0x7681 + 2 * i] = static_cast<uint8_t>((i * 3) & 7);
  }
  return vram;
}

// What MSX-BASIC's BSAVE writes for VRAM start..end: FEh, start, end and
// execution address as little-endian words, then the bytes.
Bytes Bsave(const Bytes& vram, uint16_t start, uint16_t end) {
  Bytes file = {0xFE, static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(end),
                static_cast<uint8_t>(end >> 8), 0x00, 0x00};
  file.insert(file.end(), vram.begin() + start, vram.begin() + end + 1);
  return file;
}

// A header and `count` bytes of picture data from the test VRAM.
Bytes ScreenFile(size_t count) {
  Bytes vram = MsxVram();
  Bytes file(BsaveHeader, BsaveHeader + 7);
  for (size_t i = 0; i < count; ++i) file.push_back(i < vram.size() ? vram[i] : static_cast<uint8_t>(i * 13));
  return file;
}

class Screen5Test : public files_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    window_.FileName = "PIC";
    window_.FileType = 4;
    SelectPage(3);
  }

  // Page 3 gets the test picture in bank `base`, its lines 212..255 other
  // values that no save may take.
  static void DrawPicture(uint16_t base) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<uint8_t>(y < 212 ? base + Colour(x, y) : 0x30 + (x & 7)));
  }

  // Colours of the entries first..first+count-1, with components that are
  // multiples of 9 and some that are not.
  static void SetColours(int first, int count) {
    for (int i = first; i < first + count; ++i)
      SetDacColor(static_cast<uint8_t>(i), static_cast<uint8_t>((i * 9) % 72 == 63 ? 62 : (i * 9) % 72),
                  static_cast<uint8_t>((i * 5) % 64), static_cast<uint8_t>(63 - (i % 8) * 9));
  }

  // The colours a save of `saved` stores and a load gives back: each
  // component rounded down to a multiple of 9.
  static DacBlock Rounded(const DacBlock& saved) {
    DacBlock r = saved;
    for (auto& c : r) c = static_cast<uint8_t>(c / 9 * 9);
    return r;
  }

  static void ExpectEntries(const DacBlock& actual, const DacBlock& expected, int first, int count, int from) {
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(actual[3 * (first + i) + c], expected[3 * (from + i) + c]) << "entry " << first + i << " component " << c;
  }

  TFilewindow window_;
};

TEST_F(Screen5Test, Ge5RoundTripKeepsPixelsAndRoundsColours) {
  // Saved from bank 3, loaded into bank 1: the file holds colour numbers and
  // the picture's own 16 colours, whatever bank they were in.
  Panels().ColorWindow.PaletteBase = 176;
  DrawPicture(176);
  SetColours(0, 256);
  const DacBlock saved = ReadDac();
  ASSERT_TRUE(window_.SaveGE5());

  const Bytes file = ReadHostFile(Host("PIC.GE5"));
  ASSERT_EQ(file.size(), 27175u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), Bytes(BsaveHeader, BsaveHeader + 7));
  EXPECT_EQ(file[7], Colour(0, 0) << 4 | Colour(1, 0));                        // left pixel high
  EXPECT_EQ(file[7 + 128 * 211 + 127], Colour(254, 211) << 4 | Colour(255, 211));
  uint8_t entry[2];
  EncodePaletteEntry(saved[3 * 177], saved[3 * 177 + 1], saved[3 * 177 + 2], entry);
  EXPECT_EQ(file[27143 + 2], entry[0]);
  EXPECT_EQ(file[27143 + 3], entry[1]);
  EXPECT_EQ(Listing(), std::vector<std::string>{"PIC.GE5"});

  FillPage(3, 1);
  const Page before = ReadPage(3);
  const DacBlock other = SetArbitraryDac(5);
  Panels().ColorWindow.PaletteBase = 144;
  ASSERT_TRUE(window_.LoadGE5());
  EXPECT_EQ(window_.BytesRead, 27168);
  EXPECT_EQ(window_.PictureBuffer, nullptr);

  const Page after = ReadPage(3);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(after[y * 256 + x], y < 212 ? 144 + Colour(x, y) : before[y * 256 + x]) << x << "," << y;
  const DacBlock loaded = ReadDac();
  ExpectEntries(loaded, Rounded(saved), 144, 16, 176);
  ExpectEntries(loaded, other, 0, 144, 0);
  ExpectEntries(loaded, other, 160, 96, 160);
  EXPECT_EQ(loaded[3 * 144], saved[3 * 176] / 9 * 9);
}

TEST_F(Screen5Test, Sr5RoundTripCarriesAllEightPalettes) {
  // The palette file always holds entries 128..255, whatever bank is current.
  window_.FileType = 3;
  Panels().ColorWindow.PaletteBase = 160;
  DrawPicture(160);
  SetColours(0, 256);
  const DacBlock saved = ReadDac();
  ASSERT_TRUE(window_.SaveSR5());
  EXPECT_EQ(ReadHostFile(Host("PIC.SR5")).size(), 27143u);
  EXPECT_EQ(ReadHostFile(Host("PIC.PL5")).size(), 256u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"PIC.PL5", "PIC.SR5"}));

  const DacBlock other = SetArbitraryDac(9);
  Panels().ColorWindow.PaletteBase = 128;
  ASSERT_TRUE(window_.LoadSR5());
  EXPECT_EQ(window_.BytesRead, 27136);
  const Page after = ReadPage(3);
  for (int y = 0; y < 212; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(after[y * 256 + x], 128 + Colour(x, y)) << x << "," << y;
  const DacBlock loaded = ReadDac();
  ExpectEntries(loaded, Rounded(saved), 128, 128, 128);
  ExpectEntries(loaded, other, 0, 128, 0);
}

TEST_F(Screen5Test, LevelsSurviveExactlyAndOtherComponentsRoundDown) {
  // 62 is no level: it is stored as 6 and comes back as 54; 63 is 7.
  SetDacColor(128, 62, 63, 8);
  SetDacColor(129, 27, 9, 0);
  ASSERT_TRUE(window_.SaveGE5());
  const Bytes file = ReadHostFile(Host("PIC.GE5"));
  EXPECT_EQ(file[27143], 0x60);  // red 6, blue 0
  EXPECT_EQ(file[27144], 0x07);  // green 7
  SetDacColor(128, 1, 1, 1);
  SetDacColor(129, 1, 1, 1);
  ASSERT_TRUE(window_.LoadGE5());
  uint8_t r, g, b;
  GetDacColor(128, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{54, 63, 0}));
  GetDacColor(129, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{27, 9, 0}));
}

// MSX BSAVE dumps of the screen-5 VRAM page, as they come from MSX disks.
struct DumpCase {
  const char* what;
  uint16_t end;           // last VRAM address in the dump
  size_t file_size;
  int lines;              // lines the load draws
  uint16_t palette_at;    // VRAM address of the 32 bytes taken as palette
};

void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.what; }

class Screen5DumpTest : public Screen5Test, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(Screen5DumpTest, ShowsItsLinesAndTakesTheLastBytesAsPalette) {
  const DumpCase& c = GetParam();
  const Bytes vram = MsxVram();
  const Bytes file = Bsave(vram, 0x0000, c.end);
  ASSERT_EQ(file.size(), c.file_size);
  WriteHostFile(Host("PIC.GE5"), file);
  FillPage(3, 2);
  const Page before = ReadPage(3);
  const DacBlock other = SetArbitraryDac(3);

  ASSERT_TRUE(window_.LoadGE5());
  const Page after = ReadPage(3);
  const size_t data = file.size() - 7;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const size_t at = 128 * y + x / 2;
      // Bytes behind the end of the dump show colour 0 of the picture.
      const uint8_t nibble = at < data ? (x % 2 ? vram[at] & 15 : vram[at] >> 4) : 0;
      ASSERT_EQ(after[y * 256 + x], y < c.lines ? 128 + nibble : before[y * 256 + x]) << x << "," << y;
    }
  const DacBlock dac = ReadDac();
  for (int i = 0; i < 16; ++i) {
    uint8_t r, g, b;
    DecodePaletteEntry(&vram[c.palette_at + 2 * i], r, g, b);
    EXPECT_EQ((std::array<int, 3>{dac[3 * (128 + i)], dac[3 * (128 + i) + 1], dac[3 * (128 + i) + 2]}),
              (std::array<int, 3>{r, g, b}))
        << "entry " << i;
  }
  ExpectEntries(dac, other, 0, 128, 0);
  ExpectEntries(dac, other, 144, 112, 144);
}

INSTANTIATE_TEST_SUITE_P(
    Screen5Dumps, Screen5DumpTest,
    ::testing::Values(DumpCase{"Full", 0x769F, 30375, 256, 0x7680},   // BASIC's whole screen-5 page
                      DumpCase{"Page", 0x7FFF, 32775, 256, 0x7FE0},   // 32 KB: its last 32 bytes
                      DumpCase{"Picture", 0x69FF, 27143, 212, 0x69E0}),
    [](const auto& info) { return std::string(info.param.what); });

// The line rule decides from the bytes behind the header, as a signed
// 16-bit difference; only the first 65501 bytes behind the header are read.
struct LinesCase {
  size_t data;       // bytes behind the header in the file
  bool mark;         // "Brimtal" right behind line 211
  int lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.data << (c.mark ? " marked" : ""); }

class Screen5LinesTest : public Screen5Test, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(Screen5LinesTest, LineCountAndPaletteFollowTheBytesRead) {
  const LinesCase& c = GetParam();
  Bytes file = ScreenFile(c.data);
  if (c.mark) std::copy(kForeignDataMark, kForeignDataMark + 7, file.begin() + 27143);
  WriteHostFile(Host("PIC.GE5"), file);
  FillPage(3, 4);
  const Page before = ReadPage(3);
  ASSERT_TRUE(window_.LoadGE5());
  const size_t read = std::min<size_t>(c.data, 65501);
  EXPECT_EQ(window_.BytesRead, read);
  const Page after = ReadPage(3);
  EXPECT_NE(after[211 * 256 + 9], before[211 * 256 + 9]);
  EXPECT_EQ(after[212 * 256 + 9] != before[212 * 256 + 9], c.lines == 256);
  EXPECT_EQ(after[255 * 256 + 9] != before[255 * 256 + 9], c.lines == 256);
  uint8_t r, g, b, er, eg, eb;
  GetDacColor(131, r, g, b);
  DecodePaletteEntry(&file[7 + read - 32 + 6], er, eg, eb);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{er, eg, eb}));
}

INSTANTIATE_TEST_SUITE_P(Screen5Rule, Screen5LinesTest,
                         ::testing::Values(LinesCase{27136, false, 212}, LinesCase{27168, false, 212},
                                           LinesCase{27392, false, 212}, LinesCase{27393, false, 256},
                                           LinesCase{33023, false, 256}, LinesCase{33024, false, 212},
                                           LinesCase{30368, true, 212}, LinesCase{65501, false, 212},
                                           LinesCase{70000, false, 212}));

TEST_F(Screen5Test, ShortGe5DrawsWhatItHoldsAndKeepsTheColours) {
  // Fewer than 32 bytes: no palette to take; the rest of the picture is
  // colour 0, never the bytes of an earlier load.
  FillPage(3, 6);
  const DacBlock dac = SetArbitraryDac(7);
  for (size_t data : {size_t{10}, size_t{0}}) {
    WriteHostFile(Host("PIC.GE5"), ScreenFile(data));
    ASSERT_TRUE(window_.LoadGE5());
    EXPECT_EQ(window_.BytesRead, data);
    const Page after = ReadPage(3);
    const Bytes vram = MsxVram();
    for (int y = 0; y < 212; ++y)
      for (int x = 0; x < 256; ++x) {
        const size_t at = 128 * y + x / 2;
        const uint8_t nibble = at < data ? (x % 2 ? vram[at] & 15 : vram[at] >> 4) : 0;
        ASSERT_EQ(after[y * 256 + x], 128 + nibble) << data << ": " << x << "," << y;
      }
    EXPECT_EQ(ReadDac(), dac);
  }
  // A file shorter than its header is an empty picture.
  WriteHostFile(Host("PIC.GE5"), Bytes{0xFE, 0x00});
  ASSERT_TRUE(window_.LoadGE5());
  EXPECT_EQ(ReadPage(3)[0], 128);
  EXPECT_EQ(ReadDac(), dac);
}

TEST_F(Screen5Test, MissingFileChangesNothing) {
  FillPage(3, 8);
  const Page before = ReadPage(3);
  const DacBlock dac = SetArbitraryDac(8);
  EXPECT_FALSE(window_.LoadGE5());
  window_.FileType = 3;
  EXPECT_FALSE(window_.LoadSR5());
  EXPECT_EQ(ReadPage(3), before);
  EXPECT_EQ(ReadDac(), dac);
  EXPECT_EQ(window_.PictureBuffer, nullptr);
  EXPECT_TRUE(Listing().empty());
}

TEST_F(Screen5Test, Sr5WithoutAFullPaletteFileKeepsTheColours) {
  window_.FileType = 3;
  WriteHostFile(Host("PIC.SR5"), ScreenFile(27136));
  const DacBlock dac = SetArbitraryDac(10);
  for (bool with_short_palette : {false, true}) {
    if (with_short_palette) WriteHostFile(Host("PIC.PL5"), Bytes(255, 0x77));
    FillPage(3, 10);
    ASSERT_TRUE(window_.LoadSR5());
    EXPECT_EQ(ReadPage(3)[1], 128 + Colour(1, 0));
    EXPECT_EQ(ReadDac(), dac);
  }
}

TEST_F(Screen5Test, SaveReplacesAnOldFileWhole) {
  DrawPicture(128);
  WriteHostFile(Host("PIC.GE5"), Bytes(40000, 0xAB));  // longer than any save
  ASSERT_TRUE(window_.SaveGE5());
  const Bytes file = ReadHostFile(Host("PIC.GE5"));
  ASSERT_EQ(file.size(), 27175u);
  EXPECT_EQ(file[8], Colour(2, 0) << 4 | Colour(3, 0));
  EXPECT_EQ(Listing(), std::vector<std::string>{"PIC.GE5"});
}

// Saves that cannot finish: the old files stay as they were, no temporary
// file stays behind, and the save reports false.
struct FailedSaveCase {
  const char* what;
  uint8_t type;           // 3 .SR5, 4 .GE5
  const char* blocker;    // a host entry in the way
  bool directory;         // the blocker is a directory, else a read-only file
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.what; }

class Screen5FailedSaveTest : public Screen5Test, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(Screen5FailedSaveTest, LeavesTheOldFilesAlone) {
  const FailedSaveCase& c = GetParam();
  window_.FileType = c.type;
  DrawPicture(128);
  const Bytes old_picture(27143, 0x11), old_palette(256, 0x22);
  WriteHostFile(Host(c.type == 3 ? "PIC.SR5" : "PIC.GE5"), old_picture);
  if (c.type == 3) WriteHostFile(Host("PIC.PL5"), old_palette);
  const auto blocker = Host(c.blocker);
  if (c.directory) {
    std::filesystem::remove(blocker);
    std::filesystem::create_directory(blocker);
  } else {
    chmod(blocker.c_str(), 0444);
    uint8_t attributes = 0;
    ASSERT_TRUE(pc::dos::GetAttributes(c.blocker, attributes));
    // The superuser may write any file, so for it no file is read-only.
    if ((attributes & pc::dos::kReadOnly) == 0) GTEST_SKIP() << "the host gives no read-only file to this user";
  }
  const auto listing = Listing();

  EXPECT_FALSE(c.type == 3 ? window_.SaveSR5() : window_.SaveGE5());
  EXPECT_EQ(Listing(), listing);
  for (const char* name : {"PIC.SR5", "PIC.GE5", "PIC.PL5"}) {
    if (!std::filesystem::is_regular_file(Host(name))) continue;
    EXPECT_EQ(ReadHostFile(Host(name)), std::string(name) == "PIC.PL5" ? old_palette : old_picture) << name;
  }
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
  EXPECT_EQ(window_.PictureBuffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Screen5Blocked, Screen5FailedSaveTest,
    ::testing::Values(FailedSaveCase{"Ge5OverDirectory", 4, "PIC.GE5", true},
                      FailedSaveCase{"Ge5OverReadOnly", 4, "PIC.GE5", false},
                      FailedSaveCase{"Sr5OverDirectory", 3, "PIC.SR5", true},
                      FailedSaveCase{"Sr5PaletteOverDirectory", 3, "PIC.PL5", true},
                      FailedSaveCase{"Sr5PaletteReadOnly", 3, "PIC.PL5", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Screen5Test, SaveOnAFullDiskKeepsTheOldFiles) {
  // The disk fills in the picture lines, or right behind them in the .GE5
  // palette; each time the old files stay whole and no temporary remains.
  DrawPicture(128);
  const Bytes old_picture(27175, 0x11), old_palette(256, 0x22);
  struct Case {
    uint8_t type;
    rlim_t room;
  };
  for (const Case& c : {Case{4, 20000}, Case{4, 27150}, Case{3, 20000}}) {
    SCOPED_TRACE(std::to_string(c.room) + (c.type == 3 ? " SR5" : " GE5"));
    window_.FileType = c.type;
    WriteHostFile(Host(c.type == 3 ? "PIC.SR5" : "PIC.GE5"), old_picture);
    if (c.type == 3) WriteHostFile(Host("PIC.PL5"), old_palette);
    const auto listing = Listing();
    bool saved;
    {
      FullDisk disk(c.room);
      saved = c.type == 3 ? window_.SaveSR5() : window_.SaveGE5();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(Listing(), listing);
    EXPECT_EQ(ReadHostFile(Host(c.type == 3 ? "PIC.SR5" : "PIC.GE5")), old_picture);
    if (c.type == 3) {
      EXPECT_EQ(ReadHostFile(Host("PIC.PL5")), old_palette);
    }
    EXPECT_EQ(machine_->dos.OpenFiles(), 0);
  }
}

TEST_F(Screen5Test, SaveIntoAMissingDirectoryCreatesNothing) {
  window_.FileName = "NOSUCH\\PIC";
  EXPECT_FALSE(window_.SaveGE5());
  window_.FileType = 3;
  EXPECT_FALSE(window_.SaveSR5());
  EXPECT_TRUE(Listing().empty());
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
}

// A hundred temporaries left by runs that were cut short, under the names
// saves used to try one by one, block nothing and stay as they are.
TEST_F(Screen5Test, StaleTemporariesNeitherBlockASaveNorAreTouched) {
  DrawPicture(128);
  const Bytes stale(50, 0x5A);
  std::vector<std::string> names;
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "PIQSAV%02d.TMP", n);
    WriteHostFile(Host(name), stale);
    names.push_back(name);
  }
  for (uint8_t type : {4, 3}) {
    window_.FileType = type;
    ASSERT_TRUE(type == 3 ? window_.SaveSR5() : window_.SaveGE5());
  }
  std::vector<std::string> want = names;
  for (const char* saved : {"PIC.GE5", "PIC.PL5", "PIC.SR5"}) want.push_back(saved);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Listing(), want);
  for (const std::string& name : names) ASSERT_EQ(ReadHostFile(Host(name)), stale) << name;
  EXPECT_EQ(ReadHostFile(Host("PIC.GE5")).size(), 27175u);
}

// What a saved-over file is stays: its mode and owner, the names it has
// (hard links), a symbolic link leading to it. Each case for .GE5 and for
// .SR5 with its .PL5.
class Screen5ReplaceTest : public Screen5Test, public ::testing::WithParamInterface<uint8_t> {
 protected:
  void SetUp() override {
    Screen5Test::SetUp();
    window_.FileType = GetParam();
    DrawPicture(128);
  }
  std::vector<std::string> Targets() const {
    return GetParam() == 3 ? std::vector<std::string>{"PIC.SR5", "PIC.PL5"} : std::vector<std::string>{"PIC.GE5"};
  }
  bool Save() { return GetParam() == 3 ? window_.SaveSR5() : window_.SaveGE5(); }
  static size_t SavedSize(const std::string& name) {
    return name == "PIC.GE5" ? 27175u : name == "PIC.SR5" ? 27143u : 256u;
  }
};

TEST_P(Screen5ReplaceTest, KeepsModeAndOwner) {
  const bool root = geteuid() == 0;
  for (const std::string& name : Targets()) {
    WriteHostFile(Host(name), Bytes(10, 1));
    ASSERT_EQ(chmod(Host(name).c_str(), 0640), 0);
    // Only the superuser may give a file away; to it the old owner comes back.
    if (root) {
      ASSERT_EQ(chown(Host(name).c_str(), 4321, 4322), 0);
    }
  }
  ASSERT_TRUE(Save());
  for (const std::string& name : Targets()) {
    struct stat st {};
    ASSERT_EQ(stat(Host(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    if (root) {
      EXPECT_EQ(st.st_uid, 4321u) << name;
      EXPECT_EQ(st.st_gid, 4322u) << name;
    }
    EXPECT_EQ(static_cast<size_t>(st.st_size), SavedSize(name)) << name;
  }
  // A file that is new gets the mode every new file gets.
  const mode_t mask = umask(022);
  umask(mask);
  window_.FileName = "NEW";
  ASSERT_TRUE(Save());
  struct stat st {};
  ASSERT_EQ(stat(Host(GetParam() == 3 ? "NEW.SR5" : "NEW.GE5").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_P(Screen5ReplaceTest, WritesAllNamesOfAHardLinkedFile) {
  std::filesystem::create_directory(Host("ELSE"));
  for (const std::string& name : Targets()) {
    WriteHostFile(Host(name), Bytes(40000, 0x33));
    std::filesystem::create_hard_link(Host(name), Host("ELSE") / name);
  }
  struct stat before {};
  ASSERT_EQ(stat(Host(Targets()[0]).c_str(), &before), 0);
  ASSERT_TRUE(Save());
  for (const std::string& name : Targets()) {
    const Bytes saved = ReadHostFile(Host(name));
    EXPECT_EQ(saved.size(), SavedSize(name)) << name;
    EXPECT_EQ(ReadHostFile(Host("ELSE") / name), saved) << name;
    struct stat st {};
    ASSERT_EQ(stat(Host(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u) << name;
  }
  struct stat after {};
  ASSERT_EQ(stat(Host(Targets()[0]).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  std::vector<std::string> want = Targets();
  want.push_back("ELSE");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Listing(), want);
}

TEST_P(Screen5ReplaceTest, WritesThroughASymbolicLinkBesideItsTarget) {
  const auto real = Host("REAL");
  std::filesystem::create_directory(real);
  for (const std::string& name : Targets()) {
    WriteHostFile(real / name, Bytes(40000, 0x44));
    std::filesystem::create_symlink(real / name, Host(name));
  }
  ASSERT_TRUE(Save());
  for (const std::string& name : Targets()) {
    EXPECT_TRUE(std::filesystem::is_symlink(Host(name))) << name;
    EXPECT_EQ(std::filesystem::read_symlink(Host(name)), real / name) << name;
    EXPECT_EQ(ReadHostFile(real / name).size(), SavedSize(name)) << name;
  }
  // No temporary stays behind, neither beside the links nor beside the files.
  std::vector<std::string> want = Targets();
  want.push_back("REAL");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Listing(), want);
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(real)) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  std::vector<std::string> targets = Targets();
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(beside, targets);
}

INSTANTIATE_TEST_SUITE_P(Screen5Replace, Screen5ReplaceTest, ::testing::Values(uint8_t{4}, uint8_t{3}),
                         [](const auto& info) { return std::string(info.param == 3 ? "Sr5" : "Ge5"); });

}  // namespace
