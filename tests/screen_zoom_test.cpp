// The front end's magnified view: its factors and keys' steps, the program's
// cursor followed from the motion of its polls, and the view drawn from a
// frame, compared with the frame enlarged pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frontends/common/screen_zoom.h"

namespace front {
namespace {

// A frame whose every pixel differs from every other.
std::vector<uint32_t> Distinct() {
  std::vector<uint32_t> f(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) f[y * 256 + x] = static_cast<uint32_t>(x | y << 8 | 0x10000);
  return f;
}

TEST(ScreenZoom, StepsThroughTheFactorsAndBack) {
  ScreenZoom z;
  std::vector<int> seen{z.factor()};
  while (z.In()) seen.push_back(z.factor());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 6, 8}));
  EXPECT_FALSE(z.In());
  EXPECT_TRUE(z.Out());
  EXPECT_EQ(z.factor(), 6);
  z.Reset();
  EXPECT_EQ(z.factor(), 1);
  EXPECT_FALSE(z.Out());
  EXPECT_FALSE(z.zoomed());
}

// A key changes the view only when it has somewhere to go: the front ends
// redraw and forget their motion remainders exactly then.
TEST(ScreenZoom, KeysSayWhetherTheFactorChanged) {
  using Key = ScreenZoom::Key;
  ScreenZoom z;
  EXPECT_FALSE(z.Take(Key::kWhole));
  EXPECT_FALSE(z.Take(Key::kOut));
  EXPECT_TRUE(z.Take(Key::kIn));
  EXPECT_TRUE(z.Take(Key::kIn));
  EXPECT_EQ(z.factor(), 3);
  EXPECT_TRUE(z.Take(Key::kWhole));
  EXPECT_EQ(z.factor(), 1);
  while (z.Take(Key::kIn)) {
  }
  EXPECT_EQ(z.factor(), 8);
}

TEST(ScreenZoom, FollowsTheCursorAsTheProgramClampsIt) {
  const struct {
    const char* what;
    std::vector<std::array<int, 3>> polls;  // dx, dy, top line
    int x, y;
  } cases[] = {
      {"starts in the middle", {{0, 0, 512}}, 128, 128},
      {"moves", {{0, 0, 512}, {10, -5, 512}}, 138, 123},
      {"stops at the edges", {{0, 0, 512}, {-1000, 1000, 512}}, 0, 255},
      {"and comes back at once", {{0, 0, 512}, {-1000, 1000, 512}, {3, -3, 512}}, 3, 252},
      // The strip slides in: the screen moves down the page, the cursor
      // stays on its line of the page, so it is 16 lines higher on screen.
      {"the screen scrolls", {{0, 0, 512}, {0, 0, 528}}, 128, 112},
      {"the first poll with the strip open", {{0, 0, 528}}, 128, 112},
      {"the cursor is kept on the screen that scrolled past it", {{0, -100, 512}, {0, 0, 556}}, 128, 0},
  };
  for (const auto& c : cases) {
    ScreenZoom z;
    for (const auto& p : c.polls) z.Poll(p[0], p[1], p[2]);
    EXPECT_EQ(z.cursor_x(), c.x) << c.what;
    EXPECT_EQ(z.cursor_y(), c.y) << c.what;
  }
}

// The view against the frame enlarged: each output pixel is the frame's
// pixel under it in the enlarged screen, or the grid from 4x on, and the
// view is centred on the cursor unless an edge of the screen is near.
TEST(ScreenZoom, TheViewIsTheFrameEnlargedAroundTheCursor) {
  const std::vector<uint32_t> frame = Distinct();
  const struct {
    int steps, size, cx, cy;
    int64_t ox, oy;  // expected origin in the enlarged screen
  } cases[] = {
      {0, 512, 128, 128, 0, 0},           // the whole screen
      {1, 512, 128, 128, 258, 258},       // 2x: the middle quarter, pixel 128 in its middle
      {1, 512, 0, 0, 0, 0},               // at the top left edge
      {1, 512, 255, 255, 512, 512},       // at the bottom right
      {2, 768, 100, 50, 520, 70},         // 3x at scale 3: cells of 9
      {3, 512, 200, 10, 1348, 0},         // 4x with the grid, cells of 8
      {5, 256, 64, 64, 388, 388},         // 8x at scale 1: cells of 8
  };
  for (const auto& c : cases) {
    ScreenZoom z;
    for (int i = 0; i < c.steps; ++i) z.In();
    z.Poll(c.cx - 128, c.cy - 128, ScreenZoom::kPictureLine);
    ASSERT_EQ(z.cursor_x(), c.cx);
    const int f = z.factor();
    EXPECT_EQ(z.OriginX(c.size), c.ox) << f << "x at " << c.cx;
    EXPECT_EQ(z.OriginY(c.size), c.oy) << f << "x at " << c.cy;
    std::vector<uint32_t> out(static_cast<size_t>(c.size) * c.size);
    z.Render(frame.data(), c.size, c.size, out.data());
    const int cell = c.size / 256 * f;  // output pixels per picture pixel
    int wrong = 0, grid = 0;
    for (int py = 0; py < c.size; ++py) {
      for (int px = 0; px < c.size; ++px) {
        const int64_t ex = c.ox + px, ey = c.oy + py;
        const bool on_grid = f >= 4 && (ex % cell == cell - 1 || ey % cell == cell - 1);
        const uint32_t want = on_grid ? ScreenZoom::kGridColour : frame[(ey / cell) * 256 + ex / cell];
        wrong += out[static_cast<size_t>(py) * c.size + px] != want;
        grid += on_grid;
      }
    }
    EXPECT_EQ(wrong, 0) << f << "x, view of " << c.size;
    if (f < 4) {
      EXPECT_EQ(grid, 0);
    }
    // The cursor's own pixel is in the view.
    EXPECT_LE(c.ox, int64_t{c.cx} * cell);
    EXPECT_GT(c.ox + c.size, int64_t{c.cx} * cell);
  }
}

}  // namespace
}  // namespace front
