// The whole run: text phase, command line, graphics start-up, main loop and
// the closing log lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "base/keyboard.h"
#include "base/log.h"
#include "base/state.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_mode.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/dialog.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "panels/slots.h"
#include "shell/checks.h"
#include "shell/piq.h"
#include "shell/program_state.h"
#include "spine_fixture.h"
#include "tests/full_disk.h"

namespace spine_test {
namespace {

using Bytes = std::vector<uint8_t>;

// An 8-bit run-length PCX file, every byte as a run of one.
Bytes MakePcx(int width, int height, uint8_t (*pixel)(int x, int y), uint8_t (*component)(int i)) {
  Bytes f(128, 0);
  f[0] = 10;
  f[1] = 5;
  f[2] = 1;
  f[3] = 8;
  auto word = [&](int at, int v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  word(8, width - 1);
  word(10, height - 1);
  f[65] = 1;
  word(66, width);
  word(68, 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      f.push_back(0xC1);
      f.push_back(pixel(x, y));
    }
  f.push_back(0x0C);
  for (int i = 0; i < 768; ++i) f.push_back(component(i));
  return f;
}

uint8_t MenuPixel(int x, int y) { return static_cast<uint8_t>((x * 3 + y * 5) % 251 + 1); }
uint8_t TitlePixel(int x, int y) { return static_cast<uint8_t>((x ^ y) | 1); }
uint8_t MenuComponent(int i) { return static_cast<uint8_t>((i * 7) % 256); }
uint8_t TitleComponent(int i) { return static_cast<uint8_t>(255 - i % 256); }

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const char* const kStartupText[] = {
    "Piq+ version 0.9\xE1 - MSX Image designer for the PC",
    "-------------------------------------------------------------------------------",
    "Usage: PIQ [/DEBUG]",
    "",
    "The debug option opens a file PIQ_LOG.TXT that logs critical functions that:",
    "  - make extensive use of undocumented features of the vga",
    "  - allocate or dispose chunks of memory",
    "All messages are flushed to disk immediatly, if PIQ+ crashes the last",
    "  activity is logged.",
    "What to do when a bug is found?",
    "  Report it as the README says, with PIQ_LOG.TXT, and describe the fault",
    "  as accurate as possible, or call your local exterminator.",
    "",
    "Enjoy this \xE1-release!",
    "",
};

class PiqTest : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    config_.largest_free_block = 1000000;
    host_.keys_for_waits.push_back(0x3920);  // the key for "Hit the [ANYKEY]..."
    host_.end_after_frames = kFrameLimit;     // a run that does not end fails, never hangs
  }
  static constexpr size_t kFrameLimit = 2000;

  // Runs the program on a state of its own, which the test can look into
  // afterwards, also when the host cut the run short.
  int Run() {
    Boot();
    run_state_ = std::make_unique<ProgramState>();
    try {
      status_ = RunPiq(*run_state_);
    } catch (const pc::RunEnded& e) {
      status_ = e.status;
    }
    return status_;
  }
  std::unique_ptr<ProgramState> run_state_;

  // Answers the quit question with yes: Escape at frame `at`, then the
  // cursor to the yes button and a click.
  void QuitAt(size_t at, bool escape = true) {
    host_.on_retrace = [at, escape](pc::Machine& m, size_t frame) {
      if (frame == at && escape) m.keyboard.Push(0x011B);
      if (frame == at + 5) {
        const int16_t oy = static_cast<int16_t>(ViewTop[Base().MenuState] + DialogLinesDown);
        m.mouse.AddMotion(DialogX + (YesButton.X1 + YesButton.X2) / 2 - Panels().Mouse.X,
                          oy + (YesButton.Y1 + YesButton.Y2) / 2 - Panels().Mouse.Y);
      }
      if (frame == at + 8) m.mouse.SetButton(0, true);
      if (frame == at + 11) m.mouse.SetButton(0, false);
    };
  }

  std::string LogText() {
    std::ifstream in(dir_ / "PIQ_LOG.TXT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int status_ = -1;
};

TEST_F(PiqTest, TextPhase) {
  host_.end_after_frames = 1;
  Run();
  std::vector<std::string> expected(std::begin(kStartupText), std::end(kStartupText));
  for (const char* l : {"- checking mouse... Ok", "- checking vga adapter... Ok",
                        "- checking basememory... 1000000 bytes. Ok", "- checking VESA bios...Ok",
                        "               Version: 1.2", "                Memory:  1024 kB",
                        "    Window granularity:    64 kB", "", "Hit the [ANYKEY]..."})
    expected.push_back(l);
  EXPECT_EQ(host_.Lines(), expected);
  // Every line fits the 80-column text screen: an 80th character would wrap
  // and leave an empty screen line behind it.
  for (const std::string& line : host_.Lines()) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_EQ(host_.key_waits, 1);
  EXPECT_FALSE(KeyWaiting()) << "the key of the wait was left in the buffer";
}

TEST_F(PiqTest, AFailedCheckEndsTheRunInTextMode) {
  config_.mouse_present = false;
  config_.params = {"/DEBUG"};
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> expected(std::begin(kStartupText), std::end(kStartupText));
  expected.push_back("- checking mouse... failed");
  EXPECT_EQ(host_.Lines(), expected);
  EXPECT_TRUE(host_.modes.empty());
  EXPECT_EQ(host_.key_waits, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PIQ_LOG.TXT"));
}

TEST_F(PiqTest, OnlyTheFirstParameterSwitchesTheLogOn) {
  const struct {
    std::vector<std::string> params;
    bool log;
  } cases[] = {
      {{"/DEBUG"}, true}, {{"/debug"}, true}, {{"/DeBuG", "x"}, true}, {{}, false},
      {{"x", "/DEBUG"}, false}, {{"/DEBUGX"}, false}, {{"DEBUG"}, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir_ / "PIQ_LOG.TXT");
    config_.params = c.params;
    host_ = RecordingHost();
    host_.keys_for_waits.push_back(0x3920);
    host_.end_after_frames = 1;
    Run();
    EXPECT_EQ(Base().DebugMode, c.log) << (c.params.empty() ? "" : c.params[0]);
    EXPECT_EQ(std::filesystem::exists(dir_ / "PIQ_LOG.TXT"), c.log) << (c.params.empty() ? "" : c.params[0]);
    CloseLog();
  }
}

TEST_F(PiqTest, AFullRunWritesEveryLineAndEndsWithZero) {
  config_.params = {"/debug"};
  QuitAt(70);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host_.modes, (std::vector<uint8_t>{0x13, 3}));
  EXPECT_EQ(LogText(),
            "- INITGRAPHICS        : initialising vga registers\r\n"
            "- INITGRAPHICS        : Setting vga clock to 28 Mhz\r\n"
            "- INIT                : Loading menu image PIQMENU.PCX\r\n"
            "- INIT                : Allocating memory for buttons and pointer\r\n"
            "- DONE                : freeing memory for buttons\r\n"
            "- DONE                : disposing of cursor\r\n"
            "- DONE                : disposing of colorwindow\r\n"
            "- DONE                : disposing of coordinates\r\n"
            "-                     : \r\n"
            "- FINISHED            : No fatal errors\r\n"
            "-                     : 0 nonfatal errors\r\n");
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
  EXPECT_EQ(Display().RadioOn.Pointer, nullptr);
  EXPECT_EQ(Display().CursorShape.Pointer, nullptr);
}

TEST_F(PiqTest, WithoutTheLogTheRunWritesNoFile) {
  QuitAt(70);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PIQ_LOG.TXT"));
}

TEST_F(PiqTest, TitleAnimationAndWait) {
  WriteFile(dir_ / "PIQ.PCX", MakePcx(256, 256, TitlePixel, TitleComponent));
  WriteFile(dir_ / "PIQMENU.PCX", MakePcx(256, 512, MenuPixel, MenuComponent));
  host_.end_after_frames = 66;
  Run();
  ASSERT_GE(host_.frames.size(), 59u);
  for (int i = 0; i < 59; ++i) {
    EXPECT_EQ(host_.frames[i].display_start, 256 * i) << i;
    EXPECT_EQ(host_.frames[i].line_compare, 400) << i;
  }
  EXPECT_EQ(host_.frames[59].display_start, 0x8000) << "page 2 shown after the title";
  EXPECT_EQ(host_.frames[59].line_compare, 1022) << "split below the screen";
  EXPECT_EQ(host_.delay_ms, 2001u);
}

TEST_F(PiqTest, StartUpLoadsTheTitleAndTheArtwork) {
  WriteFile(dir_ / "PIQ.PCX", MakePcx(256, 256, TitlePixel, TitleComponent));
  WriteFile(dir_ / "PIQMENU.PCX", MakePcx(256, 512, MenuPixel, MenuComponent));
  std::vector<uint32_t> title_frame(256 * 256);
  bool checked = false;
  host_.on_retrace = [&](pc::Machine& m, size_t frame) {
    if (frame == 59) m.vga.ComposeFrame(title_frame.data());
    if (frame != 75) return;  // in the main loop, the strip open
    checked = true;
    // Pages 0 and 1: the artwork, apart from the colour window's panels,
    // where the program marks the current bank and fills the swatches;
    // the DAC: its palette divided by 4.
    auto in = [](const ArtRect& r, int x, int y) { return x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2; };
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 256; ++x)
        if (y >= 256 || !(in(ArtColorList, x, y) || in(ArtBankPanel, x, y))) {
          ASSERT_EQ(PagePixel(y / 256, x, y % 256), MenuPixel(x, y)) << x << "," << y;
        }
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(m.vga.Dac(i), (std::array<uint8_t, 3>{static_cast<uint8_t>(MenuComponent(3 * i) / 4),
                                                      static_cast<uint8_t>(MenuComponent(3 * i + 1) / 4),
                                                      static_cast<uint8_t>(MenuComponent(3 * i + 2) / 4)}))
          << i;
    // Page 2 in colour 0 of the picture, apart from the cursor at (128, 128)
    // and the colour window's two panels.
    const ArtRect cursor{128, 128, 135, 135};
    const ArtRect list{Panels().ColorWindow.PanelX, Panels().ColorWindow.PanelY,
                       static_cast<int16_t>(Panels().ColorWindow.PanelX + ArtColorList.X2 - ArtColorList.X1),
                       static_cast<int16_t>(Panels().ColorWindow.PanelY + ArtColorList.Y2 - ArtColorList.Y1)};
    const ArtRect bank{Panels().ColorWindow.BankX, Panels().ColorWindow.BankY,
                       static_cast<int16_t>(Panels().ColorWindow.BankX + ArtBankPanel.X2 - ArtBankPanel.X1),
                       static_cast<int16_t>(Panels().ColorWindow.BankY + ArtBankPanel.Y2 - ArtBankPanel.Y1)};
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (!in(cursor, x, y) && !in(list, x, y) && !in(bank, x, y)) {
          ASSERT_EQ(PagePixel(2, x, y), 128) << x << "," << y;
        }
    for (int p = 4; p < 16; ++p) EXPECT_EQ(PagePixel(p, 77, 99), 128) << "page " << p;
    // Every picture slot starts with the artwork's palette.
    DacBlock dac;
    ReadDacBlock(dac);
    for (const DacBlock& palette : Display().PicturePalettes) EXPECT_EQ(palette, dac);
    EXPECT_EQ(Base().CurrentColor, 128);
    EXPECT_EQ(Display().WorkPage, 2);
    EXPECT_EQ(Base().MenuState, 1) << "the program starts with the strip open";
    EXPECT_EQ(Base().CurrentTool, 0);
    // The marks and the cursor picture, cut from page 0.
    const struct {
      const BlockHandle& h;
      int x1, y1, w, hgt;
    } blocks[] = {{Display().RadioOn, 231, 170, 5, 4}, {Display().RadioOff, 231, 174, 5, 4}, {Display().CursorShape, 218, 99, 8, 8}};
    for (const auto& b : blocks) {
      ASSERT_NE(b.h.Pointer, nullptr);
      EXPECT_EQ(b.h.Pointer->Width, b.w);
      EXPECT_EQ(b.h.Pointer->Height, b.hgt);
      for (int c = 0; c < b.w; ++c)
        for (int r = 0; r < b.hgt; ++r)
          EXPECT_EQ(b.h.Pointer->Pixels()[c * b.hgt + r], MenuPixel(b.x1 + c, b.y1 + r));
    }
    throw pc::RunEnded{RecordingHost::kEndedByTest};
  };
  Run();
  EXPECT_TRUE(checked);
  // The title's last frame: its first line on screen line 24, its line 175
  // on line 199, and below the split (scan line 400, inside row 200) page 0,
  // still colour 0.
  DacBlock title_dac;
  for (int i = 0; i < 768; ++i) title_dac[i] = static_cast<uint8_t>(TitleComponent(i) / 4);
  auto xrgb = [&](uint8_t v) { return pc::DacToXrgb(title_dac[3 * v], title_dac[3 * v + 1], title_dac[3 * v + 2]); };
  for (int x = 0; x < 256; x += 7) {
    EXPECT_EQ(title_frame[23 * 256 + x], xrgb(0)) << x;
    EXPECT_EQ(title_frame[24 * 256 + x], xrgb(TitlePixel(x, 0))) << x;
    EXPECT_EQ(title_frame[199 * 256 + x], xrgb(TitlePixel(x, 175))) << x;
    EXPECT_EQ(title_frame[201 * 256 + x], xrgb(0)) << x;
    EXPECT_EQ(title_frame[255 * 256 + x], xrgb(0)) << x;
  }
}

TEST_F(PiqTest, AKeyEndsTheTitleWaitAndReachesTheMainLoop) {
  host_.on_delay = [](pc::Machine& m, uint64_t ms) {
    if (ms == 100) m.keyboard.Push(0x1E61);
  };
  host_.end_after_frames = 80;
  Run();
  EXPECT_EQ(host_.delay_ms, 100u);
  EXPECT_EQ(Base().LastKey, 0x41) << "the first pass of the main loop reads the key";
}

TEST_F(PiqTest, EscapeDuringTheTitleAsksAtOnce) {
  host_.on_delay = [](pc::Machine& m, uint64_t ms) {
    if (ms == 50) m.keyboard.Push(0x011B);
  };
  // Only the answer, a few frames into the main loop: the run ends there
  // only if the question is already up.
  QuitAt(75, false);
  config_.params = {"/DEBUG"};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host_.delay_ms, 50u);
  EXPECT_LT(host_.frames.size(), 100u);
  EXPECT_NE(LogText().find("- FINISHED            : No fatal errors\r\n"), std::string::npos);
}

// Left clicks while the strip is open (the program starts with it open):
// one on the strip chooses the icon under the cursor, one on the picture
// only closes the strip; either way no tool runs.
TEST_F(PiqTest, ClicksWithTheStripOpen) {
  const struct {
    const char* what;
    int16_t x, y;  // where the click goes
    uint8_t tool;  // CurrentTool afterwards
    bool coordinates;
  } cases[] = {
      {"icon 3", 3 * 16 + 8, 262, 3, true},
      {"icon 6", 6 * 16 + 1, 257, 6, false},
      {"icon 15", 255, 271, 15, false},
      {"picture", 100, 100, 0, true},
      {"picture just above the strip", 100, 255, 0, true},
  };
  for (const auto& c : cases) {
    host_ = RecordingHost();
    host_.keys_for_waits.push_back(0x3920);
    host_.end_after_frames = kFrameLimit;
    bool checked = false;
    host_.on_retrace = [&](pc::Machine& m, size_t frame) {
      if (frame == 75) {
        ASSERT_EQ(Base().MenuState, 1) << c.what;
        m.mouse.AddMotion(c.x - Panels().Mouse.X, c.y - Panels().Mouse.Y);
        Base().CurrentColor = 140;  // a tool that ran would leave this colour behind
      }
      if (frame == 78) m.mouse.SetButton(0, true);
      if (frame == 81) m.mouse.SetButton(0, false);
      if (frame == 100) {
        EXPECT_EQ(Panels().Mouse.X, c.x) << c.what;
        m.mouse.AddMotion(30, 30);  // the cursor off the place of the click
      }
      if (frame == 110) {
        checked = true;
        EXPECT_EQ(Base().CurrentTool, c.tool) << c.what;
        EXPECT_EQ(Base().MenuState, 0) << c.what;
        EXPECT_EQ(Panels().CoordWindow.Shown, c.coordinates) << c.what;
        EXPECT_EQ(pc::crtc::DisplayStart(m.vga.Registers().crtc), 0x8000) << c.what << ": strip not closed";
        // Nothing was drawn where the click was.
        if (c.y < 212) {
          EXPECT_EQ(PagePixel(2, c.x, c.y), 128) << c.what;
        }
        throw pc::RunEnded{RecordingHost::kEndedByTest};
      }
    };
    Run();
    EXPECT_TRUE(checked) << c.what;
  }
}

// Regression: Escape in the file window ended the program at once, without
// the quit question, and every picture in memory was lost. It closes the
// window and then asks: no goes on with the strip open, as after any closing
// of the window; yes ends the run.
TEST_F(PiqTest, EscapeInTheFileWindowClosesItAndAsksTheQuitQuestion) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    host_ = RecordingHost();
    host_.keys_for_waits.push_back(0x3920);
    host_.end_after_frames = kFrameLimit;
    config_.params = {"/DEBUG"};
    std::filesystem::remove(dir_ / "PIQ_LOG.TXT");
    size_t escaped = 0, closed = 0, checked = 0;
    host_.on_retrace = [&](pc::Machine& m, size_t frame) {
      if (frame == 75) m.mouse.AddMotion(14 * 16 + 8 - Panels().Mouse.X, 262 - Panels().Mouse.Y);  // the file icon
      if (frame == 78) m.mouse.SetButton(0, true);
      if (frame == 81) m.mouse.SetButton(0, false);
      if (!escaped && Panels().FileWindow.DirList) {
        escaped = frame;
        m.keyboard.Push(0x011B);
      }
      if (escaped && !closed && !Panels().FileWindow.DirList) {
        closed = frame;  // the window has gone: the question is up
        EXPECT_EQ(Base().MenuState, 0);
        const TButton& b = yes ? YesButton : NoButton;
        const int16_t oy = static_cast<int16_t>(ViewTop[Base().MenuState] + DialogLinesDown);
        m.mouse.AddMotion(DialogX + (b.X1 + b.X2) / 2 - Panels().Mouse.X, oy + (b.Y1 + b.Y2) / 2 - Panels().Mouse.Y);
      }
      if (closed && frame == closed + 4) m.mouse.SetButton(0, true);
      if (closed && frame == closed + 7) m.mouse.SetButton(0, false);
      if (closed && frame == closed + 60) {
        checked = frame;
        EXPECT_EQ(Base().MenuState, 1) << "the strip is not back after the question";
        EXPECT_NE(Base().LastKey, 0x1B);
        throw pc::RunEnded{RecordingHost::kEndedByTest};
      }
    };
    const int status = Run();
    ASSERT_NE(escaped, 0u) << "the file window never opened";
    ASSERT_NE(closed, 0u) << "the file window never closed";
    if (yes) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(checked, 0u);
      EXPECT_GT(host_.frames.size(), closed + 7) << "the run ended before the question was answered";
      EXPECT_NE(LogText().find("- FINISHED            : No fatal errors\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(status, RecordingHost::kEndedByTest);
      EXPECT_NE(checked, 0u);
      EXPECT_EQ(LogText().find("FINISHED"), std::string::npos);
    }
    CloseLog();
  }
}

// A missing title or artwork stops nothing: the run reaches the main loop
// and ends on the quit question's yes. The pages the file would have filled
// stay as the clearing left them, and the DAC keeps the colours it had.
TEST_F(PiqTest, MissingPicturesStopNothing) {
  const struct {
    const char* what;
    bool title, menu;
  } cases[] = {{"neither", false, false}, {"no title", false, true}, {"no artwork", true, false}};
  for (const auto& c : cases) {
    std::filesystem::remove(dir_ / "PIQ.PCX");
    std::filesystem::remove(dir_ / "PIQMENU.PCX");
    if (c.title) WriteFile(dir_ / "PIQ.PCX", MakePcx(256, 256, TitlePixel, TitleComponent));
    if (c.menu) WriteFile(dir_ / "PIQMENU.PCX", MakePcx(256, 512, MenuPixel, MenuComponent));
    host_ = RecordingHost();
    host_.keys_for_waits.push_back(0x3920);
    host_.end_after_frames = kFrameLimit;
    QuitAt(70);
    const auto quit = host_.on_retrace;
    DacBlock before_title{}, after_title{}, after_artwork{};
    bool title_page_clear = false, art_pages_clear = false;  // pages as the clearing and the title left them
    host_.on_retrace = [&, quit](pc::Machine& m, size_t frame) {
      if (frame == 1) {
        // Mode 13h's colours, or the title's: the load came before this wait.
        ReadDacBlock(after_title);
        title_page_clear = true;
        for (int y = 0; y < 256; y += 5)
          for (int x = 0; x < 256; x += 3) title_page_clear = title_page_clear && PagePixel(1, x, y) == 0;
      }
      if (frame == 65) {  // the artwork's load is behind, the strip opening
        ReadDacBlock(after_artwork);
        if (c.menu) return quit(m, frame);
        // Page 0 stays clear and page 1 keeps what the title left there.
        art_pages_clear = true;
        // Apart from the colour window's panels, where the program marks
        // the current bank and fills the swatches.
        auto in = [](const ArtRect& r, int x, int y) { return x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2; };
        for (int y = 0; y < 512; ++y)
          for (int x = 0; x < 256; ++x)
            if (y >= 256 || !(in(ArtColorList, x, y) || in(ArtBankPanel, x, y))) {
              const uint8_t left = y < 256 || !c.title ? 0 : TitlePixel(x, y - 256);
              art_pages_clear = art_pages_clear && PagePixel(y / 256, x, y % 256) == left;
            }
      }
      quit(m, frame);
    };
    // The DAC as mode 13h leaves it, read on a machine of its own.
    Boot();
    SetVideoMode(0x13);
    ReadDacBlock(before_title);
    host_.modes.clear();
    EXPECT_EQ(Run(), 0) << c.what;
    EXPECT_EQ(host_.modes, (std::vector<uint8_t>{0x13, 3})) << c.what;
    EXPECT_EQ(title_page_clear, !c.title) << c.what;
    if (!c.title) {
      EXPECT_EQ(after_title, before_title) << c.what << ": the DAC changed without a title";
    }
    if (!c.menu) {
      EXPECT_TRUE(art_pages_clear) << c.what;
      EXPECT_EQ(after_artwork, after_title) << c.what << ": the DAC changed without the artwork";
    } else {
      EXPECT_NE(after_artwork, after_title) << c.what << ": the artwork's palette did not arrive";
    }
  }
}

// A log on a full disk (a file-size limit stands in for it) loses its
// lines past the limit and nothing else: the run ends as usual.
TEST_F(PiqTest, ALogThatCannotBeWrittenChangesNothingElse) {
  config_.params = {"/DEBUG"};
  QuitAt(70);
  int status;
  {
    FullDisk full(120);  // two lines and a part of the third
    ASSERT_TRUE(full.Set());
    status = Run();
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host_.modes, (std::vector<uint8_t>{0x13, 3}));
  const std::string log = LogText();
  EXPECT_EQ(log.size(), 120u);
  EXPECT_EQ(log.rfind("- INITGRAPHICS        : initialising vga registers\r\n", 0), 0u);
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
}

TEST_F(PiqTest, StartUpClearsAllVideoMemory) {
  const struct {
    uint16_t granularity;
    uint32_t memory;
  } cases[] = {{64, 1u << 20}, {4, 1u << 20}, {0, 1u << 20}, {16, 2u << 20}, {1, 1u << 20}, {64, 64u << 20}};
  for (const auto& c : cases) {
    config_.granularity_kb = c.granularity;
    config_.video_memory = c.memory;
    host_ = RecordingHost();
    host_.keys_for_waits.push_back(0x3920);
    host_.end_after_frames = 1;
    Boot();
    // Memory as a card might hold it at power-on.
    for (uint32_t a = 0; a < c.memory / 4; a += 997)
      for (int p = 0; p < 4; ++p) vga().SetPlaneAt(p, a, 0x55);
    testpc::EndsRun([] { RunPiq(); });
    const uint32_t pages = c.memory / 0x10000;
    for (uint32_t page = 0; page < pages; ++page)
      for (uint32_t a = page * 0x4000; a < (page + 1) * 0x4000; a += 997)
        for (int p = 0; p < 4; ++p)
          ASSERT_EQ(vga().PlaneAt(p, a), page < 4 ? 0 : 128)
              << "granularity " << c.granularity << " memory " << c.memory << " page " << page;
  }
}

}  // namespace
}  // namespace spine_test
