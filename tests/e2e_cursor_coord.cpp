// The coordinates window and the cursor with the program's own artwork: a
// picture is drawn, the window shown with its numbers and loupe, moved to
// the bottom edge by the cursor, and the screens compared pixel by pixel with
// what the artwork and the picture give. With PIQ_E2E_SHOTS set to a
// directory the pages are also written there as PNG files to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "display/artwork.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "formats/pcx.h"
#include "frontends/common/png.h"
#include "panels/panel_state.h"
#include "tests/test_machine.h"

namespace cursor_test {
namespace {

class CoordWindowArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(PIQ_BUILD_DIR) / "PIQMENU.PCX"))
      GTEST_SKIP() << "no PIQMENU.PCX in the build directory";
    pc::MachineConfig config;
    config.working_dir = PIQ_BUILD_DIR;
    machine_ = testpc::MakeCurrentMachine(host_, config);
    Display().WindowGranularity = 64;
    InitGraphics();
    Panels().Mouse.Init();
    SelectPage(0);
    std::vector<uint8_t> buffer(kPcxReadBufferSize);
    PcxReader reader;
    reader.ReadBuffer = buffer.data();
    PcxLoad("PIQMENU.PCX", 0, 0, 512, reader);
    Panels().CoordWindow.Init();
    AllocBlock(ArtCursor.X1, ArtCursor.Y1, ArtCursor.X2, ArtCursor.Y2, Display().CursorShape);
    GetBlock(ArtCursor.X1, ArtCursor.Y1, ArtCursor.X2, ArtCursor.Y2, Display().CursorShape.Pointer);
    SelectPage(2);
    // A picture: colour 0 with bands of the sixteen colours and a diagonal.
    FillBox(0, 0, 255, 255, 128, ModeSet);
    for (int k = 0; k < 16; ++k)
      FillBox(static_cast<uint8_t>(16 * k), 0, static_cast<uint8_t>(16 * k + 15), static_cast<uint8_t>(20 + 8 * k),
              static_cast<uint8_t>(128 + k), ModeSet);
    DrawLine(0, 211, 255, 0, 143, ModeSet);
    Panels().Mouse.Show(false);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) picture_[y * 256 + x] = Pixel(2, x, y);
  }
  void TearDown() override {
    if (!machine_) return;
    FreeBlock(Display().CursorShape);
    FreeBlock(Panels().Mouse.Under);
    FreeBlock(Panels().CoordWindow.CoordUnder);
    testpc::DropMachine(machine_);
  }
  uint8_t Pixel(int page, int x, int y) { return testpc::PagePixel(machine_->vga, page, x, y); }
  void Save(const char* name) {
    const char* dir = std::getenv("PIQ_E2E_SHOTS");
    if (!dir) return;
    std::vector<uint32_t> xrgb(256 * 256);
    machine_->vga.RenderPage(2, xrgb.data());
    front::WritePngXrgb((std::filesystem::path(dir) / name).string(), xrgb.data(), 256, 256);
  }
  // The window at line wy holds its artwork except where numbers and loupe go.
  void ExpectWindow(int wy, int lines) {
    int bad = 0;
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < 132; ++x) {
        const bool loupe = x >= 4 && x < 40 && y >= 5 && y < 40;
        const bool numbers = (x >= 56 && x < 68) || (x >= 84 && x < 96) || (x >= 112 && x < 116);
        const bool number_line = (y >= 6 && y < 13) || (y >= 19 && y < 26) || (y >= 32 && y < 39);
        if (loupe || (numbers && number_line)) continue;
        if (Pixel(2, 124 + x, wy + y) != Pixel(0, ArtCoordWindow.X1 + x, ArtCoordWindow.Y1 + y) && ++bad < 5)
          ADD_FAILURE() << "window pixel " << x << "," << y;
      }
  }
  void ExpectLoupe(int wy, int mx, int my) {
    const int sx = std::max(mx - 4, 0), sy = std::max(my - 4, 0);
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const int p = sx + c;
        const uint8_t v = picture_[(sy + r + p / 256) * 256 + p % 256];
        for (int k = 0; k < 3; ++k)
          for (int i = 1; i <= 3; ++i) ASSERT_EQ(Pixel(2, 128 + 4 * c + i, wy + 5 + 4 * r + k), v);
      }
  }

  FrameHost host_;
  std::unique_ptr<pc::Machine> machine_;
  std::vector<uint8_t> picture_ = std::vector<uint8_t>(256 * 256);
};

TEST_F(CoordWindowArtTest, ShownAtTheTopThenJumpsToTheBottom) {
  Panels().Mouse.RawX = Panels().Mouse.X = 40;
  Panels().Mouse.RawY = Panels().Mouse.Y = 30;
  Panels().CoordWindow.StartX = 12;
  Panels().CoordWindow.StartY = 200;
  Panels().CoordWindow.DistX = 28;
  Panels().CoordWindow.DistY = 170;
  Panels().CoordWindow.Show();
  Panels().Mouse.Show(true);
  Save("coord_top.png");
  Panels().Mouse.Show(false);
  ExpectWindow(0, 46);
  ExpectLoupe(0, 40, 30);
  Panels().Mouse.Show(true);

  // Into the margin left of the window: the main loop's refresh and jump.
  machine_->mouse.AddMotion(81, 10);
  Panels().Mouse.Poll();
  Panels().CoordWindow.Refresh();
  ASSERT_TRUE(Panels().CoordWindow.CursorOver);
  Panels().CoordWindow.Jump();
  Save("coord_bottom.png");
  Panels().Mouse.Show(false);
  EXPECT_EQ(Panels().CoordWindow.Y, 211);
  ExpectWindow(211, 45);
  ExpectLoupe(211, 121, 40);
  // The top is the picture again, and nothing reached page 3.
  for (int y = 0; y < 46; ++y)
    for (int x = 124; x < 256; ++x) ASSERT_EQ(Pixel(2, x, y), picture_[y * 256 + x]) << x << "," << y;
  for (int x = 0; x < 256; ++x) ASSERT_EQ(Pixel(3, x, 0), 0) << x;
}

TEST_F(CoordWindowArtTest, TheHistoryTakesThePictureFromUnderThePanelsAndLeavesTheScreen) {
  // The colour window under the coordinates window's corner, the cursor over
  // either window, over both, or over the picture alone; at the top and at
  // the bottom edge, where the clip cuts the window. The history's copy is
  // the bare picture, and the screen is the same afterwards.
  SelectPage(0);  // the colour window marks its bank in the artwork
  Panels().ColorWindow.Init();
  SelectPage(2);
  Panels().ColorWindow.PanelX = 110;
  Panels().ColorWindow.PanelY = 30;
  struct Case {
    int16_t window_y, mouse_x, mouse_y;
  };
  for (const Case& c : {Case{0, 130, 10}, Case{0, 112, 40}, Case{0, 125, 42}, Case{0, 60, 150},
                        Case{211, 200, 230}, Case{211, 124, 208}}) {
    SCOPED_TRACE(std::to_string(c.window_y) + ": " + std::to_string(c.mouse_x) + "," + std::to_string(c.mouse_y));
    Panels().CoordWindow.Y = c.window_y;
    Panels().Mouse.RawX = Panels().Mouse.X = c.mouse_x;
    Panels().Mouse.RawY = Panels().Mouse.Y = c.mouse_y;
    Panels().ColorWindow.Show();
    Panels().CoordWindow.Show();
    Panels().Mouse.Show(true);
    const std::vector<uint8_t> screen(machine_->vga.MemoryData(), machine_->vga.MemoryData() + machine_->vga.MemoryBytes());
    Panels().PictureUndo.Reset();
    Panels().PictureUndo.Init();
    const std::vector<uint8_t>& copy = Panels().PictureUndo.Copy();
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        ASSERT_EQ(copy[(x & 3) * 0x4000 + y * 64 + x / 4], picture_[y * 256 + x]) << x << "," << y;
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), machine_->vga.MemoryData()));
    // Recording with all of it still shown finds no change: the picture
    // under it is read the same way.
    Panels().PictureUndo.Record();
    EXPECT_EQ(Panels().PictureUndo.History.UndoCount(Panels().PictureUndo.CopySlot()), 0u);
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), machine_->vga.MemoryData()));
    Panels().Mouse.Show(false);
    Panels().CoordWindow.Hide();
    Panels().ColorWindow.Hide();
    Panels().PictureUndo.Reset();
  }
}

}  // namespace
}  // namespace cursor_test
