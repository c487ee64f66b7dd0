// The file window driven by mouse and keys on a fresh emulated PC, working
// in an all-capital temporary directory of its own. The font on page 0 is
// synthetic, every glyph different, so the rows the window draws can be read
// back from page 2 as text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/keyboard.h"
#include "base/log.h"
#include "base/state.h"
#include "convert/decode.h"
#include "convert/encode.h"
#include "convert/palette_choice.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_mode.h"
#include "panels/buttons.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/drives.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/cursor_fixture.h"
#include "tests/full_disk.h"
#include "tests/temp_dirs.h"
#include "tests/test_machine.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using cursor_test::FrameHost;

constexpr int kLeft = 78, kTop = 28, kListTop = 48, kTextX = 84, kCells = 23;
constexpr uint8_t kListBack = 64;

// Places to click, absolute.
struct Spot {
  int x, y;
};
constexpr Spot kDown{163, 173}, kLoad{145, 163}, kSave{145, 173};
constexpr Spot kOk{131, 120};  // the message dialog's button, the strip hidden
constexpr Spot kTypeBox[6] = {{87, 156}, {87, 165}, {87, 174}, {112, 165}, {112, 174}, {112, 156}};
Spot Row(int r) { return {120, kTop + 18 + 8 * r + 4}; }

// BIOS key codes (scan code x 256 + character).
constexpr uint16_t kEnter = 0x1C0D, kPadEnter = 0xE00D, kEscape = 0x011B, kBackspace = 0x0E08;
constexpr uint16_t kPadDown = 0x5000, kGreyDown = 0x50E0, kPadUp = 0x4800, kGreyUp = 0x48E0;
uint16_t Char(char c) { return static_cast<uint16_t>(0x1000 | static_cast<uint8_t>(c)); }

// Pixel i, r of the synthetic glyph g (0..62): never 0, and glyphs differ
// in their first pixel already.
uint8_t GlyphPixel(int g, int i, int r) { return static_cast<uint8_t>(1 + (g * 29 + i * 7 + r * 3) % 200); }

// The colour number of the test picture at (x, y), and the MSX levels of its
// 16 colours.
uint8_t Colour(int x, int y, int seed) { return static_cast<uint8_t>((x / 3 + y / 5 + seed) & 15); }
uint8_t Level(int i, int component, int seed) { return static_cast<uint8_t>((i * (component + 2) + seed) & 7); }

Bytes Screen5File(int seed, bool with_palette) {
  Bytes f = {0xFE, 0x00, 0x00, 0x9F, 0x76, 0x00, 0x00};
  for (int y = 0; y < 212; ++y)
    for (int x = 0; x < 128; ++x) f.push_back(static_cast<uint8_t>(Colour(2 * x, y, seed) << 4 | Colour(2 * x + 1, y, seed)));
  if (with_palette)
    for (int i = 0; i < 16; ++i) {
      f.push_back(static_cast<uint8_t>(Level(i, 0, seed) << 4 | Level(i, 2, seed)));
      f.push_back(Level(i, 1, seed));
    }
  return f;
}

// Eight palettes for a .PL5 file: entry i gets levels from i.
Bytes Pl5File(int seed) {
  Bytes f;
  for (int i = 0; i < 128; ++i) {
    f.push_back(static_cast<uint8_t>(Level(i, 0, seed) << 4 | Level(i, 2, seed)));
    f.push_back(Level(i, 1, seed));
  }
  return f;
}

// A 256 x 212 PCX picture, every pixel a run of one; pixel values 128 + the
// test colour, the palette from the seed.
Bytes PcxFile(int seed) {
  Bytes f(128, 0);
  f[0] = 10;
  f[1] = 5;
  f[2] = 1;
  f[3] = 8;
  f[8] = 255;
  f[10] = 211;
  f[65] = 1;
  f[66] = 0;
  f[67] = 1;  // 256 bytes per line
  for (int y = 0; y < 212; ++y)
    for (int x = 0; x < 256; ++x) {
      f.push_back(0xC1);
      f.push_back(static_cast<uint8_t>(128 + Colour(x, y, seed)));
    }
  f.push_back(0x0C);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) f.push_back(static_cast<uint8_t>(((i * (c + 3) + seed) & 63) << 2));
  return f;
}

void Put(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
// The names in a directory with what each is, sorted.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const auto st = fs::symlink_status(e.path());
    names.push_back(e.path().filename().string() + " " + std::to_string(static_cast<int>(st.type())) + " " +
                    (fs::is_regular_file(st) ? std::to_string(fs::file_size(e.path())) : std::string()));
  }
  std::sort(names.begin(), names.end());
  return names;
}
Bytes Get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 7 March of this year at noon, local time: shown as 07/03.
void StampMarch7(const fs::path& p) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_hour = 12;
  tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  timespec times[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class FileWindowTest : public ::testing::Test, protected cursor_test::FrameActions<FrameHost> {
 protected:
  void SetUp() override {
    root_ = testpc::MakeDosTempDir("FW");
    ASSERT_FALSE(root_.empty());
    work_ = root_ / "WORK";
    fs::create_directory(work_);
    pc::MachineConfig config;
    config.working_dir = work_.string();
    machine_ = testpc::MakeCurrentMachine(host_, config);
    Base().CurrentTool = 14;
    Base().CurrentColor = 128;
    Display().WindowGranularity = 64;
    InitGraphics();
    FindDrives();

    // Page 0: the font, the radio marks, and the window's base in the face
    // colour; everything else of the artwork is 0, transparent.
    for (int y = 89; y <= 245; ++y)
      for (int x = 0; x <= 103; ++x) SetPixel(0, x, y, 66);
    for (int g = 0; g < 63; ++g)
      for (int r = 0; r < 7; ++r)
        for (int i = 0; i < 4; ++i) SetPixel(0, 4 * g + i, 45 + r, GlyphPixel(g, i, r));
    for (int y = 170; y <= 177; ++y)
      for (int x = 231; x <= 235; ++x) SetPixel(0, x, y, y < 174 ? 201 : 202);
    SelectPage(0);
    AllocBlock(231, 170, 235, 173, Display().RadioOn);
    GetBlock(231, 170, 235, 173, Display().RadioOn.Pointer);
    AllocBlock(231, 174, 235, 177, Display().RadioOff);
    GetBlock(231, 174, 235, 177, Display().RadioOff.Pointer);
    Panels().ColorWindow.Init();

    // Page 2: a picture in every line, also below line 211.
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) SetPixel(2, x, y, static_cast<uint8_t>(128 + ((x * 7 + y * 3) & 15)));
    for (int i = 0; i < 256; ++i) SetDacColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i % 64), 9, 18);
    SelectPage(2);
    Panels().Mouse.Init();
    Panels().ColorWindow.Show();
    Panels().Mouse.Show(true);
    Place(200, 220);
  }

  void TearDown() override {
    Panels().FileWindow.DirList.reset();
    if (Display().RadioOn.Pointer) FreeBlock(Display().RadioOn);
    if (Display().RadioOff.Pointer) FreeBlock(Display().RadioOff);
    Panels().ColorWindow.Done();
    Panels().Mouse.Done();
    SelectPage(0);
    testpc::DropMachine(machine_);
    testpc::RemoveTempDir(root_);
  }

  uint8_t Pixel(int page, int x, int y) { return testpc::PagePixel(machine_->vga, page, x, y); }
  void SetPixel(int page, int x, int y, uint8_t v) { testpc::SetPagePixel(machine_->vga, page, x, y, v); }
  std::vector<uint8_t> Snapshot(int page) {
    std::vector<uint8_t> s(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) s[y * 256 + x] = Pixel(page, x, y);
    return s;
  }

  // The 23 cells of text from column 84 at line y of page 2 as the window
  // drew them: a glyph by its character, an untouched cell of the
  // background as a blank, anything else as "?". `mask` is the XOR of the
  // cursor bar when it lies over the row.
  std::string TextAt(int y, uint8_t back = kListBack, uint8_t mask = 0, int x0 = kTextX, int cells = kCells) {
    std::string out;
    for (int cell = 0; cell < cells; ++cell) {
      const int x = x0 + 4 * cell;
      bool blank = true;
      for (int r = 0; r < 7; ++r)
        for (int i = 0; i < 4; ++i) blank = blank && (Pixel(2, x + i, y + r) ^ mask) == back;
      if (blank) {
        out += ' ';
        continue;
      }
      char found = '?';
      for (int g = 0; g < 63 && found == '?'; ++g) {
        bool same = true;
        for (int r = 0; r < 7 && same; ++r)
          for (int i = 0; i < 4 && same; ++i) same = (Pixel(2, x + i, y + r) ^ mask) == GlyphPixel(g, i, r);
        if (same) found = static_cast<char>(33 + g);
      }
      out += found;
    }
    return out;
  }
  std::string ListRow(int r, uint8_t mask = 0) { return TextAt(kListTop + 8 * r, kListBack, mask); }
  std::string PathRow() { return TextAt(kTop + 5); }
  std::string NameRow() { return TextAt(kTop + 108, 66, 0, kTextX, 20); }

  // The cursor put straight at (x, y); later moves are queued as motion.
  void Place(int x, int y) {
    Panels().Mouse.RawX = Panels().Mouse.X = static_cast<int16_t>(x);
    Panels().Mouse.RawY = Panels().Mouse.Y = static_cast<int16_t>(y);
    x_ = x;
    y_ = y;
  }
  void To(Spot s) {
    const int dx = s.x - x_, dy = s.y - y_;
    Frame([dx, dy](pc::Machine& m) { m.mouse.AddMotion(dx, dy); });
    Idle(1);
    x_ = s.x;
    y_ = s.y;
  }
  void Press(int button = 0) {
    Frame([button](pc::Machine& m) { m.mouse.SetButton(button, true); });
    Idle(1);
  }
  void Release(int button = 0) {
    Frame([button](pc::Machine& m) { m.mouse.SetButton(button, false); });
    Idle(2);
  }
  void Click(Spot s) {
    To(s);
    Press();
    Release();
  }
  void Key(uint16_t code) {
    Frame([code](pc::Machine& m) { m.keyboard.Push(code); });
    Idle(1);
  }
  void Type(const std::string& text) {
    for (char c : text) Key(Char(c));
  }
  // Ends Run with a right click, when nothing else will. The button is
  // held a few frames, as a hand does: a pass that acts on the last key
  // first (Enter opens the editor, which the click ends at once) reads the
  // buttons again before it tests them.
  void CloseByRightClick() {
    Press(1);
    Idle(4);
    Release(1);
  }

  // Reads the message dialog's two lines while it waits (blanks at their
  // ends dropped, joined by "|"), then clicks its OK button.
  void AnswerMessage() {
    Frame([this](pc::Machine&) {
      auto line = [this](int y) {
        std::string t = TextAt(y, 0, 0, 88, 27);
        return t.substr(0, t.find_last_not_of(' ') + 1);
      };
      message_ = line(90) + "|" + line(100);
    });
    Click(kOk);
  }

  // Lets the frames still queued pass (the rest of a click that closed the
  // window), so the next opening starts with the buttons up.
  void Drain() {
    while (!host_.frames.empty()) Panels().Mouse.Poll();
  }

  // Opens the window and runs it on the queued input. False when the window
  // waited for input that never came.
  bool OpenAndRun() {
    Panels().FileWindow.Init();
    try {
      Panels().FileWindow.Run();
    } catch (const pc::RunEnded&) {
      ADD_FAILURE() << "the window still waits: " << host_.frames.size() << " frames unplayed, bar row "
                    << Panels().FileWindow.CursorRow << ", last key " << Base().LastKey << ", name \"" << Panels().FileWindow.FileName << "\"";
      return false;
    }
    return true;
  }

  fs::path root_, work_;
  std::unique_ptr<pc::Machine> machine_;
  int x_ = 0, y_ = 0;
  std::string message_;  // what AnswerMessage read
};

// ---------------------------------------------------------------------------
// The list.

// The test directory: pictures of both screen-5 types, a subdirectory, a
// lower-case and a long name, a file of another type, all stamped 7 March.
void MakeListDirectory(const fs::path& work, const fs::path& root) {
  Put(work / "A.GE5", Bytes(1023, 1));
  Put(work / "B.SR5", Bytes(2048, 2));
  Put(work / "c.ge5", Bytes(10 * 1024 + 5, 3));
  Put(work / "long picture name.ge5", Bytes(4096, 4));
  Put(work / "NOTES.TXT", Bytes(10, 5));
  fs::create_directory(work / "SUB");
  for (const auto& e : fs::directory_iterator(work)) StampMarch7(e.path());
  StampMarch7(work);
  StampMarch7(root);
}

TEST_F(FileWindowTest, ListLinesAsDrawnForEachType) {
  MakeListDirectory(work_, root_);
  struct Case {
    uint8_t type;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {4,
       {"        .   <DIR> 07/03", "        ..  <DIR> 07/03", "A       .GE5   0K 07/03", "C       .GE5  10K 07/03",
        // The alias LONGPI~1.GE5: the font has no "~", it is shown as "-".
        "LONGPI-1.GE5   4K 07/03", "SUB         <DIR> 07/03", "C:\\          <DRIVE>   "}},
      {3,
       {"        .   <DIR> 07/03", "        ..  <DIR> 07/03", "B       .SR5   2K 07/03", "SUB         <DIR> 07/03",
        "C:\\          <DRIVE>   "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Panels().FileWindow.FileTypes[c.type]);
    Panels().FileWindow.FileType = c.type;
    Panels().FileWindow.Init();
    EXPECT_EQ(Panels().FileWindow.LastIndex, static_cast<int16_t>(c.rows.size() - 1));
    for (int r = 0; r < 10; ++r)
      EXPECT_EQ(ListRow(r), r < static_cast<int>(c.rows.size()) ? c.rows[static_cast<size_t>(r)] : std::string(kCells, ' '))
          << "row " << r;
    // The name each entry stands for, and the drive's ":.".
    EXPECT_EQ(Panels().FileWindow.DirList[static_cast<size_t>(Panels().FileWindow.LastIndex)].Name, "C:.");
    EXPECT_EQ(Panels().FileWindow.DirList[2].Name, c.type == 4 ? "A.GE5" : "B.SR5");
    EXPECT_EQ(NameRow(), "NAME: NONAME        ");
    Panels().FileWindow.Done();
  }
}

TEST_F(FileWindowTest, DisplayTextsAndPathLines) {
  struct Text {
    const char* name;
    bool dir;
    uint64_t size;
    const char* want;
  };
  const uint16_t date = (46 << 9) | (12 << 5) | 31;  // 31 December 2026
  const Text texts[] = {
      {"A.GE5", false, 1023, "A       .GE5   0K 31/12"},
      {"B.SR5", false, 2048, "B       .SR5   2K 31/12"},
      {"ABCDEFGH.PCX", false, 9999u * 1024, "ABCDEFGH.PCX9999K 31/12"},
      // Four places cannot hold 10000K: whole megabytes instead.
      {"HUGE.BMP", false, 12345u * 1024, "HUGE    .BMP  12M 31/12"},
      {"M999.GE5", false, (1000ull << 20) - 1, "M999    .GE5 999M 31/12"},
      // Four places and the unit hold no 1000M: gigabytes from there,
      // rounded down like the rest, beyond 4G too.
      {"G1000M.GE5", false, 1000ull << 20, "G1000M  .GE5 0.9G 31/12"},
      {"G1_5.GE5", false, 3ull << 29, "G1_5    .GE5 1.5G 31/12"},
      {"G4.GE5", false, 4ull << 30, "G4      .GE5 4.0G 31/12"},
      {"G10.GE5", false, (10ull << 30) + 1, "G10     .GE5  10G 31/12"},
      {"G9999.GE5", false, 9999ull << 30, "G9999   .GE59999G 31/12"},
      {"HUGEST.GE5", false, ~0ull, "HUGEST  .GE59999G 31/12"},
      {"..", true, 0, "        ..  <DIR> 31/12"},
      {"NOEXT", true, 0, "NOEXT       <DIR> 31/12"},
  };
  for (const Text& t : texts) {
    EXPECT_EQ(DirDisplayText(t.name, t.dir, t.size, date), t.want) << t.name;
    EXPECT_EQ(std::string(t.want).size(), TFilewindow::kDisplayLength) << t.name;
  }

  EXPECT_EQ(PathLine("C:\\", ".GE5"), "C:\\*.GE5");
  EXPECT_EQ(PathLine("C:\\PICS\\MSX", ".SR5"), "C:\\PICS\\MSX\\*.SR5");
  EXPECT_EQ(PathLine("C:\\TMP\\FW123456\\W", ".GE5"), "C:\\TMP\\FW123456\\W\\*.GE5");  // 23: kept
  EXPECT_EQ(PathLine("C:\\TMP\\FW123456\\WO", ".GE5"), "C:\\...FW123456\\WO\\*.GE5");
  EXPECT_EQ(Showable("LONG~1{A}`"), "LONG-1(A)'");
}

TEST_F(FileWindowTest, PathLineIsCutOnTheScreen) {
  fs::create_directory(work_ / "SUB");
  const std::string top = machine_->dos.DosPath(work_.string());  // C:\TMP\FWxxxxxx\WORK
  ASSERT_EQ(top.size(), 20u) << top;
  Panels().FileWindow.Init();
  EXPECT_EQ(PathRow(), "C:\\..." + top.substr(9, 6) + "\\WORK\\*.GE5");
  Panels().FileWindow.Done();
  ASSERT_TRUE(pc::dos::ChangeDir(".."));
  Panels().FileWindow.Init();
  EXPECT_EQ(PathRow(), "C:\\TMP\\FW" + top.substr(9, 6) + "\\*.GE5" + std::string(2, ' '));
  Panels().FileWindow.Done();
}

// ---------------------------------------------------------------------------
// The bar and the scrolling.

TEST_F(FileWindowTest, AShortListNeitherScrollsNorLetsTheBarPastItsEnd) {
  Put(work_ / "A.GE5", Bytes(10, 1));  // ., .., A.GE5, C: -> 4 entries
  for (int i = 0; i < 6; ++i) Key(i % 2 ? kPadDown : kGreyDown);
  // The bar is seen on the last entry while the window waits.
  std::string barred;
  Frame([&](pc::Machine&) { barred = ListRow(3, ColorListBar); });
  CloseByRightClick();
  ASSERT_TRUE(OpenAndRun());
  EXPECT_EQ(Panels().FileWindow.CursorRow, 3);
  EXPECT_EQ(Panels().FileWindow.TopIndex, 0);
  EXPECT_EQ(barred, "C:\\          <DRIVE>   ");
  // Cursor up from both blocks walks back; past the top nothing scrolls.
  Drain();
  for (uint16_t k : {kPadUp, kGreyUp, kPadUp, kGreyUp, kPadUp}) Key(k);
  CloseByRightClick();
  Panels().FileWindow.Run();
  EXPECT_EQ(Panels().FileWindow.CursorRow, 0);
  EXPECT_EQ(Panels().FileWindow.TopIndex, 0);
  Panels().FileWindow.Done();
}

TEST_F(FileWindowTest, HoldingTheDownButtonRunsTheBarDownAndScrollsToTheLastEntry) {
  // ., .., 27 pictures and C: make 30 entries.
  for (int i = 0; i < 27; ++i) {
    Put(work_ / ("P" + std::to_string(10 + i) + ".GE5"), Bytes(10, 1));
    StampMarch7(work_ / ("P" + std::to_string(10 + i) + ".GE5"));
  }
  To(kDown);
  Press();
  Idle(60);  // one step a pass, about one a frame: far more than the 29 needed
  Release();
  CloseByRightClick();
  ASSERT_TRUE(OpenAndRun());
  EXPECT_EQ(Panels().FileWindow.LastIndex, 29);
  EXPECT_EQ(Panels().FileWindow.CursorRow, 9);
  EXPECT_EQ(Panels().FileWindow.TopIndex, 20);
  EXPECT_EQ(ListRow(0), "P28     .GE5   0K 07/03");
  EXPECT_EQ(ListRow(9), "C:\\          <DRIVE>   ");
  Panels().FileWindow.Done();
}

TEST_F(FileWindowTest, ARowClickedTwiceTakesItsNameAndLoadAddsTheTypesExtension) {
  Put(work_ / "A.GE5", Screen5File(3, true));
  Click(Row(2));  // the bar moves to A.GE5
  Click(Row(2));  // and the entry is taken
  std::string name_line;
  Frame([&](pc::Machine&) { name_line = NameRow(); });
  Idle(1);
  Click(kLoad);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_EQ(name_line, "NAME: A.GE5         ");
  EXPECT_TRUE(Panels().FileDone);
  EXPECT_EQ(Panels().FileWindow.FileName, "A");
  Panels().FileWindow.Done();
  EXPECT_EQ(Pixel(2, 10, 20), 128 + Colour(10, 20, 3));
}

TEST_F(FileWindowTest, LoadOnNonameEntersTheDirectoryUnderTheBarThenLooksForNoname) {
  fs::create_directory(work_ / "SUB");
  Put(work_ / "SUB" / "NONAME.GE5", Screen5File(5, true));
  Key(kGreyDown);
  Key(kGreyDown);  // the bar on SUB: ., .., SUB
  Click(kLoad);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_TRUE(Panels().FileDone);
  EXPECT_EQ(pc::dos::CurrentDir(), machine_->dos.DosPath((work_ / "SUB").string()));
  Panels().FileWindow.Done();
  EXPECT_EQ(Pixel(2, 100, 100), 128 + Colour(100, 100, 5));
}

// Regression: the new list was drawn under the cursor, which then put a
// patch of the old list back where it had stood.
TEST_F(FileWindowTest, ADirectoryEnteredByItsRowShowsItsListWithNoTraceOfTheOldOne) {
  fs::create_directory(work_ / "SUB");
  Put(work_ / "SUB" / "IN.GE5", Bytes(10, 1));
  StampMarch7(work_ / "SUB" / "IN.GE5");
  StampMarch7(work_ / "SUB");
  StampMarch7(work_);
  Click(Row(2));  // ., .., SUB
  Click(Row(2));
  To({200, 220});
  std::vector<std::string> rows;
  Frame([&](pc::Machine&) {
    for (int r = 1; r < 4; ++r) rows.push_back(ListRow(r));
  });
  Idle(1);
  Key(kEscape);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_EQ(rows, (std::vector<std::string>{"        ..  <DIR> 07/03", "IN      .GE5   0K 07/03",
                                            "C:\\          <DRIVE>   "}));
  Panels().FileWindow.Done();
}

// ---------------------------------------------------------------------------
// The name editor.

TEST_F(FileWindowTest, TypedNamesAreCapitalsOfAllowedCharactersUpToNine) {
  struct Case {
    std::vector<uint16_t> keys;
    const char* want;
  };
  const Case cases[] = {
      // Caps Lock off: a lower-case letter arrives as its capital.
      {{Char('a'), Char('b'), Char('c'), kEnter}, "ABC"},
      // "." and other signs DOS names do not get here are refused.
      {{Char('p'), Char('.'), Char('-'), Char('$'), Char(' '), Char('x'), kPadEnter}, "PX"},
      {{Char('#'), Char('%'), Char(':'), Char(';'), Char('@'), Char('_'), Char('9'), kEnter}, "#%:;@_9"},
      // A tenth character is refused.
      {{Char('1'), Char('2'), Char('3'), Char('4'), Char('5'), Char('6'), Char('7'), Char('8'), Char('9'), Char('0'),
        kEnter},
       "123456789"},
      {{Char('a'), Char('b'), kBackspace, Char('c'), 0x5300, 0x53E0, kBackspace, Char('d'), kEnter}, "D"},
      // Escape ends the editing and keeps what was typed.
      {{Char('q'), kEscape}, "Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Drain();
    Key(kEnter);
    for (uint16_t k : c.keys) Key(k);
    std::string line;
    Frame([&](pc::Machine&) { line = NameRow(); });
    Idle(1);
    Key(kEscape);  // now browsing: closes the window
    ASSERT_TRUE(OpenAndRun());
    EXPECT_EQ(Panels().FileWindow.FileName, c.want);
    EXPECT_EQ(line, Padded(std::string("NAME: ") + c.want, 20));
    EXPECT_TRUE(Panels().FileDone);
    EXPECT_EQ(Base().LastKey, 0x1B);
    Panels().FileWindow.Done();
    Panels().FileDone = false;
  }
}

// Regression: the Escape that ended the editor stayed in LastKey, so the
// main loop ended the program, without its question, once the save that
// followed had closed the window.
TEST_F(FileWindowTest, EscapeInTheEditorIsUsedUpThereAndASaveAfterItKeepsTheProgramRunning) {
  Key(kEnter);
  Type("out");
  Key(kEscape);
  Click(kSave);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_TRUE(Panels().FileDone);
  EXPECT_NE(Base().LastKey, 0x1B);
  EXPECT_TRUE(fs::exists(work_ / "OUT.GE5"));
  Panels().FileWindow.Done();
}

// Regression: the Enter that ended a typed name stayed in LastKey, and a
// right click acted on it: it cleared the name and opened the editor again
// instead of closing the window. A click of one frame is a quick hand's.
TEST_F(FileWindowTest, ARightClickAfterATypedNameClosesTheWindowAndKeepsTheName) {
  for (uint16_t enter : {kEnter, kPadEnter}) {
    SCOPED_TRACE(enter);
    Drain();
    Key(kEnter);
    Type("ab");
    Key(enter);
    Frame([](pc::Machine& m) { m.mouse.SetButton(1, true); });
    Frame([](pc::Machine& m) { m.mouse.SetButton(1, false); });
    Idle(2);
    ASSERT_TRUE(OpenAndRun());
    EXPECT_FALSE(Panels().FileDone);
    EXPECT_EQ(Panels().FileWindow.FileName, "AB");
    Panels().FileWindow.Done();
  }
}

// ---------------------------------------------------------------------------
// Load and save.

// A DAC component as the MSX level a saved file holds for it.
uint8_t LevelOf(uint8_t dac) { return static_cast<uint8_t>(dac / 9); }

TEST_F(FileWindowTest, ASuccessfulLoadOfEachTypeClosesWithTheNewPictureAndColours) {
  struct Case {
    uint8_t type;
    const char* name;
  };
  const Case cases[] = {{0, "PIC.PCX"}, {3, "PIC.SR5"}, {4, "PIC.GE5"}};
  int seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drain();
    ++seed;
    const uint8_t old_type = Panels().FileWindow.FileType;
    if (c.type == 0) Put(work_ / c.name, PcxFile(seed));
    if (c.type == 3) {
      Put(work_ / c.name, Screen5File(seed, false));
      Put(work_ / "PIC.PL5", Pl5File(seed));
    }
    if (c.type == 4) Put(work_ / c.name, Screen5File(seed, true));
    const auto before = Snapshot(2);
    DacBlock dac_before;
    ReadDacBlock(dac_before);
    if (c.type != old_type) Click(kTypeBox[c.type]);
    Key(kEnter);
    Type("pic");
    Key(kEnter);
    Click(kLoad);
    ASSERT_TRUE(OpenAndRun());
    EXPECT_TRUE(Panels().FileDone);
    EXPECT_EQ(Panels().FileWindow.FileType, c.type);
    // The type marks moved: the old box unmarked, the new one marked.
    const TButton& on = Panels().FileWindow.TypeBoxes[c.type];
    EXPECT_EQ(Pixel(2, kLeft + on.X1, kTop + on.Y1), 201);
    if (c.type != old_type) {
      const TButton& off = Panels().FileWindow.TypeBoxes[old_type];
      EXPECT_EQ(Pixel(2, kLeft + off.X1, kTop + off.Y1), 202);
    }
    // Until the window closes, page 2 shows the picture as it was around it.
    EXPECT_EQ(Pixel(2, 240, 240), before[240 * 256 + 240]);
    Panels().FileWindow.Done();
    Panels().FileDone = false;
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 30; x < 256; ++x) {
        const uint8_t want = y < 212 ? static_cast<uint8_t>(128 + Colour(x, y, seed)) : before[y * 256 + x];
        wrong += Pixel(2, x, y) != want;
      }
    EXPECT_EQ(wrong, 0);
    uint8_t r, g, b;
    GetDacColor(133, r, g, b);
    if (c.type == 0) {
      // The file's 16 colours, values 128..143, became the bank's 16 entries
      // in their order, each on the nearest MSX colour.
      const uint8_t rgb[3] = {static_cast<uint8_t>(((133 * 3 + seed) & 63) << 2),
                              static_cast<uint8_t>(((133 * 4 + seed) & 63) << 2),
                              static_cast<uint8_t>(((133 * 5 + seed) & 63) << 2)};
      const conv::MsxColor want = conv::NearestGridColor(rgb);
      EXPECT_EQ(r, want.r * 9);
      EXPECT_EQ(g, want.g * 9);
      EXPECT_EQ(b, want.b * 9);
      // The interface colours and the other banks stay as they were.
      DacBlock now;
      ReadDacBlock(now);
      EXPECT_TRUE(std::equal(now.begin(), now.begin() + 3 * 128, dac_before.begin()));
      EXPECT_TRUE(std::equal(now.begin() + 3 * 144, now.end(), dac_before.begin() + 3 * 144));
    } else {
      // Colour 5 of the picture: entry 5 of the .GE5 palette or of the .PL5.
      EXPECT_EQ(r, Level(5, 0, seed) * 9);
      EXPECT_EQ(g, Level(5, 1, seed) * 9);
      EXPECT_EQ(b, Level(5, 2, seed) * 9);
    }
    if (c.type == 3) {
      GetDacColor(250, r, g, b);  // the eighth palette of the .PL5
      EXPECT_EQ(g, Level(122, 1, seed) * 9);
    }
  }
}

// Regression: a .PCX load reported success whatever it read, so the window
// closed as if a picture had come in.
TEST_F(FileWindowTest, APcxLoadThatDrawsNothingLeavesTheWindowOpenAndThePictureAsItWas) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
    const char* message;
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }, "CANNOT LOAD X.PCX|CANNOT BE READ"},
      {"not a picture", [](const fs::path& f) { Put(f, Bytes(2000, 'x')); },
       "CANNOT LOAD X.PCX|NOT A PICTURE OR DAMAGED"},
      {"four bits a pixel",
       [](const fs::path& f) {
         Bytes pcx = PcxFile(1);
         pcx[3] = 4;
         Put(f, pcx);
       },
       "CANNOT LOAD X.PCX|NOT A PICTURE OR DAMAGED"},
      {"a header only",
       [](const fs::path& f) {
         Bytes pcx = PcxFile(1);
         pcx.resize(128);
         Put(f, pcx);
       },
       "CANNOT LOAD X.PCX|NOT A PICTURE OR DAMAGED"},
      {"its last byte missing (no 0Ch before the palette)",
       [](const fs::path& f) {
         Bytes pcx = PcxFile(1);
         pcx.pop_back();
         Put(f, pcx);
       },
       "CANNOT LOAD X.PCX|NOT A PICTURE OR DAMAGED"},
      {"no such file", [](const fs::path&) {}, "CANNOT LOAD X.PCX|NOT FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drain();
    c.make(work_ / "X.PCX");
    const auto before = Snapshot(2);
    DacBlock dac;
    ReadDacBlock(dac);
    if (Panels().FileWindow.FileType != 0) Click(kTypeBox[0]);
    Key(kEnter);
    Type("x");
    Key(kEnter);
    Click(kLoad);
    AnswerMessage();
    CloseByRightClick();
    ASSERT_TRUE(OpenAndRun());
    EXPECT_FALSE(Panels().FileDone);
    EXPECT_EQ(message_, c.message);
    Panels().FileWindow.Done();
    EXPECT_EQ(Snapshot(2), before);
    DacBlock after;
    ReadDacBlock(after);
    EXPECT_EQ(after, dac);
    fs::remove_all(work_ / "X.PCX");
  }
}

TEST_F(FileWindowTest, ASuccessfulSaveClosesWithThePictureUnchangedAndTheFileAsTheFormatSays) {
  for (uint8_t type : {uint8_t{4}, uint8_t{3}}) {
    SCOPED_TRACE(type == 4 ? ".GE5" : ".SR5");
    Drain();
    if (type != Panels().FileWindow.FileType) Click(kTypeBox[type]);
    const auto before = Snapshot(2);
    Key(kEnter);
    Type("out");
    Key(kEnter);
    Click(kSave);
    ASSERT_TRUE(OpenAndRun());
    EXPECT_TRUE(Panels().FileDone);
    Panels().FileWindow.Done();
    Panels().FileDone = false;
    EXPECT_EQ(Snapshot(2), before);

    // The picture as it is without the colour window over it.
    Bytes want = {0xFE, 0x00, 0x00, 0x9F, 0x76, 0x00, 0x00};
    for (int y = 0; y < 212; ++y)
      for (int x = 0; x < 256; x += 2)
        want.push_back(static_cast<uint8_t>(((x * 7 + y * 3) & 15) << 4 | (((x + 1) * 7 + y * 3) & 15)));
    Bytes palette;
    for (int i = 128; i < (type == 4 ? 144 : 256); ++i) {
      uint8_t r, g, b;
      GetDacColor(static_cast<uint8_t>(i), r, g, b);
      palette.push_back(static_cast<uint8_t>(LevelOf(r) << 4 | LevelOf(b)));
      palette.push_back(LevelOf(g));
    }
    if (type == 4) {
      want.insert(want.end(), palette.begin(), palette.end());
      EXPECT_EQ(want.size(), 27175u);
      EXPECT_EQ(Get(work_ / "OUT.GE5"), want);
    } else {
      EXPECT_EQ(want.size(), 27143u);
      EXPECT_EQ(Get(work_ / "OUT.SR5"), want);
      EXPECT_EQ(Get(work_ / "OUT.PL5"), palette);
    }
  }
}

// Regression: a save over an existing file replaced it without a word. Now
// the program's own dialog asks first, naming the file; no keeps the window
// open, the old file as it was and the name as the user sees it.
TEST_F(FileWindowTest, ASaveOverAnExistingFileAsksFirstNoKeepsItYesReplacesIt) {
  struct Case {
    uint8_t type;
    const char* existing;  // the file that is there before the save
    const char* name;      // typed, or taken from the list when it has a dot
    bool yes;
    const char* question;
  };
  const Case cases[] = {
      {4, "OUT.GE5", "OUT", false, "REPLACE OUT.GE5?"},
      {4, "OUT.GE5", "OUT", true, "REPLACE OUT.GE5?"},
      {4, "OUT.GE5", "OUT.GE5", false, "REPLACE OUT.GE5?"},
      {3, "OUT.SR5", "OUT", false, "REPLACE OUT.SR5?"},
      {3, "OUT.SR5", "OUT", true, "REPLACE OUT.SR5?"},
      {3, "OUT.PL5", "OUT", false, "REPLACE OUT.PL5?"},  // no .SR5 yet, but its palettes
  };
  constexpr Spot kYes{116, 120}, kNo{148, 120};
  const Bytes old(500, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.existing) + (c.yes ? " yes" : " no") + " " + c.name);
    Drain();
    for (const auto& e : fs::directory_iterator(work_)) fs::remove_all(e.path());
    Put(work_ / c.existing, old);
    if (c.type != Panels().FileWindow.FileType) Click(kTypeBox[c.type]);
    if (std::string(c.name).find('.') != std::string::npos) {
      Click(Row(2));  // the file, after "." and ".."
      Click(Row(2));
    } else {
      Key(kEnter);
      Type(c.name);
      Key(kEnter);
    }
    Click(kSave);
    std::string question, sure;
    Frame([&](pc::Machine&) {
      question = TextAt(90, 0, 0, 88, 18);
      sure = TextAt(100, 0, 0, 88, 13);
    });
    Click(c.yes ? kYes : kNo);
    std::string name_line, name;
    Frame([&](pc::Machine&) {
      name_line = NameRow();
      name = Panels().FileWindow.FileName;
    });
    if (!c.yes) CloseByRightClick();
    ASSERT_TRUE(OpenAndRun());
    EXPECT_EQ(question, Padded(c.question, 18));
    EXPECT_EQ(sure, "ARE YOU SURE?");
    EXPECT_EQ(Panels().FileDone, c.yes);
    if (c.yes) {
      const Bytes now = Get(work_ / c.existing);
      EXPECT_EQ(now.size(), c.type == 4 ? 27175u : 27143u);
    } else {
      EXPECT_EQ(Get(work_ / c.existing), old);
      // The dialog has gone without a trace; the line shows the name as it was.
      EXPECT_EQ(name_line, Padded(std::string("NAME: ") + c.name, 20));
      EXPECT_EQ(name, c.name);
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(work_)) names.push_back(e.path().filename().string());
      EXPECT_EQ(names, std::vector<std::string>{c.existing});
    }
    Panels().FileWindow.Done();
    Panels().FileDone = false;
    Drain();  // the frames still queued read this case's locals
  }
}

// The PNG type: a save writes exactly what piq-convert writes for the
// picture (an indexed 256 x 212 PNG in the bank's colours as shown), a
// second save asks before it replaces the file, and a load of it brings
// back every pixel and colour; the type lists .PNG files only.
TEST_F(FileWindowTest, APngSavedThroughTheWindowIsPiqConvertsAndComesBackExactly) {
  Panels().ColorWindow.PaletteBase = 128 + 16 * 3;
  for (int i = 0; i < 16; ++i)
    SetDacColor(static_cast<uint8_t>(176 + i), static_cast<uint8_t>(9 * (i & 7)), static_cast<uint8_t>(9 * (7 - (i & 7))),
                static_cast<uint8_t>(9 * (i >> 1)));
  Panels().ColorWindow.Hide();  // what it keeps under it is of the first bank
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) SetPixel(2, x, y, static_cast<uint8_t>(176 + ((x * 7 + y * 3) & 15)));
  Panels().ColorWindow.Show();
  Put(work_ / "OTHER.GE5", Screen5File(1, true));
  Click(kTypeBox[5]);
  Key(kEnter);
  Type("art");
  Key(kEnter);
  Click(kSave);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_TRUE(Panels().FileDone);
  EXPECT_EQ(Panels().FileWindow.FileType, 5);
  Panels().FileWindow.Done();
  Panels().FileDone = false;

  conv::MsxPicture want(212);
  for (int i = 0; i < 16; ++i)
    want.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i & 7), static_cast<uint8_t>(7 - (i & 7)),
                                            static_cast<uint8_t>(i >> 1)};
  for (int y = 0; y < 212; ++y)
    for (int x = 0; x < 256; ++x) want.pixels[static_cast<size_t>(y) * 256 + x] = static_cast<uint8_t>((x * 7 + y * 3) & 15);
  const Bytes png = Get(work_ / "ART.PNG");
  EXPECT_EQ(png, conv::EncodePng(want, true));
  conv::SourcePicture decoded;
  std::string error;
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kPng, png.data(), png.size(), decoded, error)) << error;
  ASSERT_EQ(decoded.type, conv::SourcePicture::Type::kIndexed);
  EXPECT_EQ(decoded.indexed.width, 256);
  EXPECT_EQ(decoded.indexed.height, 212);
  EXPECT_EQ(decoded.indexed.colors.size(), 16u);

  // The list shows it, the screen-5 file not; a second save asks first.
  Drain();
  Key(kEnter);
  Type("art");
  Key(kEnter);
  Click(kSave);
  std::string question;
  Frame([&](pc::Machine&) { question = TextAt(90, 0, 0, 88, 18); });
  Click({148, 120});  // no
  CloseByRightClick();
  ASSERT_TRUE(OpenAndRun());
  EXPECT_EQ(question, Padded("REPLACE ART.PNG?", 18));
  EXPECT_EQ(ListRow(2).substr(0, 12), "ART     .PNG");
  EXPECT_EQ(ListRow(3).substr(0, 12), "C:\\         ");
  Panels().FileWindow.Done();
  EXPECT_EQ(Get(work_ / "ART.PNG"), png);

  // Loaded over another picture in other colours, it comes back exactly.
  Drain();
  Panels().ColorWindow.Hide();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) SetPixel(2, x, y, 176);
  Panels().ColorWindow.Show();
  for (int i = 176; i < 192; ++i) SetDacColor(static_cast<uint8_t>(i), 63, 0, 0);
  Key(kEnter);
  Type("art");
  Key(kEnter);
  Click(kLoad);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_TRUE(Panels().FileDone);
  Panels().FileWindow.Done();
  int wrong = 0;
  for (int y = 0; y < 212; ++y)
    for (int x = 30; x < 256; ++x) wrong += Pixel(2, x, y) != 176 + ((x * 7 + y * 3) & 15);
  EXPECT_EQ(wrong, 0);
  for (int i = 0; i < 16; ++i) {
    uint8_t r, g, b;
    GetDacColor(static_cast<uint8_t>(176 + i), r, g, b);
    EXPECT_EQ(r, 9 * (i & 7)) << i;
    EXPECT_EQ(g, 9 * (7 - (i & 7))) << i;
    EXPECT_EQ(b, 9 * (i >> 1)) << i;
  }
  Panels().ColorWindow.PaletteBase = 128;
}

// Regression: after drawing with a second bank a save wrote every pixel in
// the current bank's colours without a word. Now it asks first; pixels
// below the picture's 212 lines do not count.
TEST_F(FileWindowTest, ASaveOfPixelsFromAnotherBankAsksFirst) {
  struct Case {
    const char* what;
    int y;        // line of the pixel of bank 1
    bool asked;
    bool yes;
  };
  const Case cases[] = {
      {"a pixel of another bank, no", 211, true, false},
      {"a pixel of another bank, yes", 0, true, true},
      {"another bank's pixel below the picture only", 212, false, true},
  };
  constexpr Spot kYes{116, 120}, kNo{148, 120};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drain();
    for (const auto& e : fs::directory_iterator(work_)) fs::remove_all(e.path());
    Panels().ColorWindow.Hide();
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) SetPixel(2, x, y, static_cast<uint8_t>(128 + ((x * 7 + y * 3) & 15)));
    SetPixel(2, 200, c.y, 144 + 6);
    Panels().ColorWindow.Show();
    Key(kEnter);
    Type("mix");
    Key(kEnter);
    Click(kSave);
    std::string question;
    if (c.asked) {
      Frame([&](pc::Machine&) { question = TextAt(90, 0, 0, 88, 24) + "|" + TextAt(100, 0, 0, 88, 21); });
      Click(c.yes ? kYes : kNo);
    }
    if (!c.yes) CloseByRightClick();
    ASSERT_TRUE(OpenAndRun());
    if (c.asked) {
      EXPECT_EQ(question, "PIXELS OF OTHER PALETTES|SAVE IN THIS PALETTE?");
    }
    EXPECT_EQ(Panels().FileDone, c.yes);
    EXPECT_EQ(fs::exists(work_ / "MIX.GE5"), c.yes);
    if (c.yes && c.y < 212) {
      const Bytes f = Get(work_ / "MIX.GE5");
      EXPECT_EQ(f[7 + 128 * c.y + 100] >> 4, 6);  // the colour number, in this bank's colours
    }
    Panels().FileWindow.Done();
    Panels().FileDone = false;
    Drain();
  }
}

TEST_F(FileWindowTest, SavingAsATypeThatIsNotWrittenDoesNothingAndStaysOpen) {
  for (uint8_t type : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(Panels().FileWindow.FileTypes[type]);
    Drain();
    Click(kTypeBox[type]);
    Key(kEnter);
    Type("pic");
    Key(kEnter);
    Click(kSave);
    std::string still_open;
    Frame([&](pc::Machine&) { still_open = PathRow().substr(PathRow().size() - 5); });
    CloseByRightClick();
    ASSERT_TRUE(OpenAndRun());
    EXPECT_FALSE(Panels().FileDone);
    EXPECT_EQ(still_open, "*" + Panels().FileWindow.FileTypes[type]);
    Panels().FileWindow.Done();
    EXPECT_TRUE(fs::is_empty(work_));
  }
}

TEST_F(FileWindowTest, EscapeWhileBrowsingClosesTheWindowAndLeavesEscapeForTheMainLoop) {
  Key(kGreyDown);
  Key(kEscape);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_TRUE(Panels().FileDone);
  EXPECT_EQ(Base().LastKey, 0x1B);
  EXPECT_EQ(Panels().FileWindow.FileName, "NONAME");
  Panels().FileWindow.Done();
}

// ---------------------------------------------------------------------------
// The host's files doing what DOS files never did.

TEST_F(FileWindowTest, ACurrentDirectoryThatVanishedOrLockedIsLeftByTheDriveLine) {
  struct Case {
    const char* what;
    bool needs_permissions;
    void (*spoil)(const fs::path&);
  };
  const Case cases[] = {
      {"removed", false, [](const fs::path& dir) { fs::remove(dir); }},
      {"locked", true, [](const fs::path& dir) { fs::permissions(dir, fs::perms::none); }},
  };
  const std::string top = machine_->dos.DosPath(work_.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_permissions && geteuid() == 0) continue;  // permissions do not bind root
    Drain();
    fs::create_directory(work_ / "GONE");
    ASSERT_TRUE(pc::dos::ChangeDir("GONE"));
    c.spoil(work_ / "GONE");
    Click(Row(0));  // the bar is on row 0 already: one click takes the drive
    Key(kEscape);
    ASSERT_TRUE(OpenAndRun());
    EXPECT_EQ(pc::dos::CurrentDir(), top);
    EXPECT_EQ(ListRow(0), "        .   <DIR> " + ListRow(0).substr(18));
    Panels().FileWindow.Done();
    Panels().FileDone = false;
    std::error_code ec;
    fs::permissions(work_ / "GONE", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove(work_ / "GONE", ec);
  }
}

TEST_F(FileWindowTest, AListOfMoreThanItHoldsStopsWithRoomForTheDrives) {
  for (int i = 0; i < 1100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.GE5", i);
    Put(work_ / name, Bytes(1, 0));
  }
  Panels().FileWindow.Init();
  ASSERT_EQ(Panels().FileWindow.LastIndex, 1000);
  EXPECT_EQ(Panels().FileWindow.DirList[1].Name, "..");
  EXPECT_EQ(Panels().FileWindow.DirList[999].Name, "F0997.GE5");
  EXPECT_EQ(Panels().FileWindow.DirList[1000].Name, "C:.");
  Panels().FileWindow.Done();
}

TEST_F(FileWindowTest, NamesThatAreNotUtf8AreListedAndLoadedLoopingLinksAreNot) {
  Put(work_ / "bad\xff\xfe.ge5", Screen5File(9, true));
  fs::create_symlink("LOOP.GE5", work_ / "LOOP.GE5");
  fs::create_symlink("PONG.GE5", work_ / "PING.GE5");
  fs::create_symlink("PING.GE5", work_ / "PONG.GE5");
  Click(Row(2));
  Click(Row(2));
  Click(kLoad);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_EQ(Panels().FileWindow.LastIndex, 3);  // ., .., the alias, C:
  EXPECT_EQ(Panels().FileWindow.DirList[2].Name, "BAD__~1.GE5");
  EXPECT_TRUE(Panels().FileDone);
  Panels().FileWindow.Done();
  EXPECT_EQ(Pixel(2, 50, 60), 128 + Colour(50, 60, 9));
}

TEST_F(FileWindowTest, AFileReplacedWhileTheWindowIsOpenIsReadAsItIsNow) {
  Put(work_ / "A.GE5", Screen5File(1, true));
  std::vector<uint8_t> page3_before, page3_after;
  // Listed as a file, it becomes a directory before the load: nothing is
  // read, the window stays open.
  Frame([&](pc::Machine&) {
    fs::remove(work_ / "A.GE5");
    fs::create_directory(work_ / "A.GE5");
    page3_before = Snapshot(3);
  });
  Click(Row(2));
  Click(Row(2));
  Click(kLoad);
  AnswerMessage();
  std::string first_message;
  Frame([&](pc::Machine&) { first_message = message_; });
  // Then a new picture takes its place, and that one is loaded.
  Frame([&](pc::Machine&) {
    page3_after = Snapshot(3);
    fs::remove(work_ / "A.GE5");
    Put(work_ / "A.GE5", Screen5File(2, true));
  });
  Key(kEnter);
  Type("a");
  Key(kEnter);
  Click(kLoad);
  ASSERT_TRUE(OpenAndRun());
  EXPECT_EQ(first_message, "CANNOT LOAD A.GE5|CANNOT BE READ");
  EXPECT_EQ(page3_after, page3_before);
  EXPECT_TRUE(Panels().FileDone);
  Panels().FileWindow.Done();
  EXPECT_EQ(Pixel(2, 70, 80), 128 + Colour(70, 80, 2));
}

TEST_F(FileWindowTest, ASaveOnAFullDiskLeavesTheWindowOpenAndTheOldFileWhole) {
  const Bytes old(27175, 0x11);
  Put(work_ / "OUT.GE5", old);
  Key(kEnter);
  Type("out");
  Key(kEnter);
  Click(kSave);
  Click({116, 120});  // yes, replace it
  AnswerMessage();
  CloseByRightClick();
  {
    FullDisk full(10000);
    ASSERT_TRUE(OpenAndRun());
  }
  EXPECT_EQ(message_, "CANNOT SAVE OUT.GE5|DISK FULL");
  EXPECT_FALSE(Panels().FileDone);
  Panels().FileWindow.Done();
  EXPECT_EQ(Get(work_ / "OUT.GE5"), old);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(work_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"OUT.GE5"});
}

// What can stand in the way of a save's file on the host.
struct InTheWay {
  const char* what;
  bool (*make)(const fs::path& p);
};
bool MakeSocket(const fs::path& p) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = p.string();
  if (path.size() >= sizeof addr.sun_path) {
    close(fd);
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}
const InTheWay kInTheWay[] = {
    {"a FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; }},
    {"a socket", MakeSocket},
    {"a link to /dev/null", [](const fs::path& p) { return symlink("/dev/null", p.c_str()) == 0; }},
    {"a dangling link", [](const fs::path& p) { return symlink("NOWHERE.GE5", p.c_str()) == 0; }},
    {"a link to itself", [](const fs::path& p) { return symlink(p.filename().c_str(), p.c_str()) == 0; }},
    {"a directory", [](const fs::path& p) { return fs::create_directory(p); }},
    {"a file of mode 0400",
     [](const fs::path& p) {
       Put(p, Bytes(27175, 0x22));
       fs::permissions(p, fs::perms::owner_read);
       return true;
     }},
};

// Regression: a .SR5 save replaced the .SR5 and then failed on a .PL5 that
// was a FIFO, a socket or a link to a device; a save over a dangling or
// looping link turned the link into a plain file. Now anything in the way
// of any file of a save fails it before anything is written or replaced.
TEST_F(FileWindowTest, ASaveWithSomethingInTheWayOfAnyOfItsFilesReplacesNothing) {
  const Bytes old_picture(27143, 0x11), old_palettes(256, 0x33);
  for (const InTheWay& way : kInTheWay) {
    for (const char* blocked : {"OUT.GE5", "OUT.SR5", "OUT.PL5"}) {
      SCOPED_TRACE(std::string(way.what) + " as " + blocked);
      Drain();
      for (const auto& e : fs::directory_iterator(work_)) {
        if (fs::is_regular_file(fs::symlink_status(e.path())))
          fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(e.path());
      }
      const uint8_t type = std::string(blocked) == "OUT.GE5" ? 4 : 3;
      // The other file of a .SR5 save is there, and must stay as it was.
      if (type == 3) {
        if (std::string(blocked) != "OUT.SR5") Put(work_ / "OUT.SR5", old_picture);
        if (std::string(blocked) != "OUT.PL5") Put(work_ / "OUT.PL5", old_palettes);
      }
      ASSERT_TRUE(way.make(work_ / blocked));
      const auto before = Listing(work_);
      if (type != Panels().FileWindow.FileType) Click(kTypeBox[type]);
      Key(kEnter);
      Type("out");
      Key(kEnter);
      Click(kSave);
      AnswerMessage();  // before any question: nothing is asked
      CloseByRightClick();
      ASSERT_TRUE(OpenAndRun());
      EXPECT_FALSE(Panels().FileDone);
      EXPECT_EQ(message_, std::string("CANNOT SAVE ") + blocked + "|CANNOT BE WRITTEN");
      Panels().FileWindow.Done();
      EXPECT_EQ(Listing(work_), before);
      if (type == 3 && std::string(blocked) != "OUT.SR5") {
        EXPECT_EQ(Get(work_ / "OUT.SR5"), old_picture);
      }
      if (type == 3 && std::string(blocked) != "OUT.PL5") {
        EXPECT_EQ(Get(work_ / "OUT.PL5"), old_palettes);
      }
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work_ / blocked)) ==
                  (std::string(way.what).find("link") != std::string::npos));

      // The save's own last check, for a name that changes after the window
      // looked: the picture is not put in place when its palette file cannot be.
      if (type == 3 && std::string(blocked) == "OUT.PL5") {
        TFilewindow window;
        window.FileName = "OUT";
        window.FileType = 3;
        EXPECT_FALSE(window.SaveSR5());
        EXPECT_EQ(Get(work_ / "OUT.SR5"), old_picture);
        EXPECT_EQ(Listing(work_), before);
      }
    }
  }
}

// Regression: a screen-5 file cut short loaded without a word. It still
// loads as far as it goes (the rest of the picture colour 0), and the
// message says how much there was; a whole picture without its colours is
// said so too.
TEST_F(FileWindowTest, AScreen5FileCutShortLoadsAndSaysHowManyLinesItHeld) {
  struct Case {
    uint8_t type;
    size_t bytes;
    const char* message;
  };
  const Case cases[] = {
      {4, 5000, "PIC.GE5 IS CUT SHORT|IT HELD 39 LINES OF 212"},
      {3, 7 + 128 * 100 + 5, "PIC.SR5 IS CUT SHORT|IT HELD 100 LINES OF 212"},
      {4, 27143 + 10, "PIC.GE5 IS CUT SHORT|ITS COLOURS ARE MISSING"},
      {4, 7, "PIC.GE5 IS CUT SHORT|IT HELD 0 LINES OF 212"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Drain();
    Bytes file = Screen5File(3, true);
    file.resize(c.bytes);
    Put(work_ / (c.type == 4 ? "PIC.GE5" : "PIC.SR5"), file);
    if (c.type != Panels().FileWindow.FileType) Click(kTypeBox[c.type]);
    Key(kEnter);
    Type("pic");
    Key(kEnter);
    Click(kLoad);
    AnswerMessage();
    ASSERT_TRUE(OpenAndRun());
    EXPECT_TRUE(Panels().FileDone);
    EXPECT_EQ(message_, c.message);
    Panels().FileWindow.Done();
    Panels().FileDone = false;
    const int lines = static_cast<int>((c.bytes - 7) / 128);
    if (lines > 0) {
      EXPECT_EQ(Pixel(2, 200, lines - 1), 128 + Colour(200, lines - 1, 3));
    }
    if (lines < 212) {
      EXPECT_EQ(Pixel(2, 200, 150), 128);
    }
  }
}

// A picture over the limits says so and changes nothing: a file larger than
// piq-convert takes (sparse, so no room is taken), and a header announcing
// more pixels than it does.
TEST_F(FileWindowTest, APictureTooLargeSaysSoAndChangesNothing) {
  Put(work_ / "BIG.BMP", Bytes());
  std::error_code ec;
  fs::resize_file(work_ / "BIG.BMP", (256u << 20) + 1, ec);
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  // A BMP header of 20000 x 20000 pixels at 24 bits, and nothing behind it.
  Bytes huge(54, 0);
  huge[0] = 'B';
  huge[1] = 'M';
  huge[10] = 54;
  huge[14] = 40;
  for (int at : {18, 22}) {
    huge[at] = 20000 & 255;
    huge[at + 1] = 20000 >> 8;
  }
  huge[26] = 1;
  huge[28] = 24;
  Put(work_ / "HUGE.BMP", huge);
  for (const char* name : {"big", "huge"}) {
    SCOPED_TRACE(name);
    Drain();
    const auto before = Snapshot(2);
    DacBlock dac;
    ReadDacBlock(dac);
    if (Panels().FileWindow.FileType != 2) Click(kTypeBox[2]);
    Key(kEnter);
    Type(name);
    Key(kEnter);
    Click(kLoad);
    AnswerMessage();
    CloseByRightClick();
    ASSERT_TRUE(OpenAndRun());
    EXPECT_FALSE(Panels().FileDone);
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(ch - 32);
    EXPECT_EQ(message_, "CANNOT LOAD " + upper + ".BMP|TOO LARGE");
    Panels().FileWindow.Done();
    EXPECT_EQ(Snapshot(2), before);
    DacBlock after;
    ReadDacBlock(after);
    EXPECT_EQ(after, dac);
  }
}

TEST_F(FileWindowTest, AFileBeyond4GbIsListedInGigabytesAndTemporariesNever) {
  Put(work_ / "HUGE.GE5", Bytes());
  std::error_code ec;
  fs::resize_file(work_ / "HUGE.GE5", 5ull << 30, ec);  // sparse: no real space taken
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  // Temporaries of saves, stale ones of a run that was cut short among them.
  for (const char* name : {"PIQSAV00.TMP", "PIQ0A1B2.TMP", "PIQZZZZZ.TMP"}) Put(work_ / name, Bytes(100, 1));
  for (const auto& e : fs::directory_iterator(work_)) StampMarch7(e.path());
  StampMarch7(work_);
  StampMarch7(root_);
  for (uint8_t type = 0; type < 5; ++type) {
    SCOPED_TRACE(Panels().FileWindow.FileTypes[type]);
    Panels().FileWindow.FileType = type;
    Panels().FileWindow.Init();
    for (int16_t i = 0; i <= Panels().FileWindow.LastIndex; ++i)
      EXPECT_EQ(Panels().FileWindow.DirList[i].Name.find(".TMP"), std::string::npos) << Panels().FileWindow.DirList[i].Name;
    if (type == 4) {
      EXPECT_EQ(ListRow(2), "HUGE    .GE5 5.0G 07/03");
    }
    Panels().FileWindow.Done();
  }
}

}  // namespace
