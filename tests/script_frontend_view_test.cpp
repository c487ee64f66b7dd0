// The window front end's arithmetic: where the screen goes in a window, and
// host pointer motion turned into mickeys at any scale.
#include <gtest/gtest.h>

#include <ostream>

#include "frontends/common/view.h"

namespace {

using front::Aspect;
using front::FitScreen;
using front::ViewRect;

struct FitCase {
  int out_w, out_h;
  Aspect aspect;
  ViewRect want;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.out_w << "x" << c.out_h << " at " << c.aspect.num << ":" << c.aspect.den;
}

class FitScreenTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScreenTest, IntegerScaleCentred) {
  const FitCase& c = GetParam();
  const ViewRect r = FitScreen(c.out_w, c.out_h, c.aspect);
  EXPECT_EQ(r.x, c.want.x);
  EXPECT_EQ(r.y, c.want.y);
  EXPECT_EQ(r.w, c.want.w);
  EXPECT_EQ(r.h, c.want.h);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitScreenTest,
    ::testing::Values(FitCase{768, 768, {1, 1}, {0, 0, 768, 768}},
                      FitCase{1000, 768, {1, 1}, {116, 0, 768, 768}},  // wide window: bars left and right
                      FitCase{767, 2000, {1, 1}, {127, 744, 512, 512}},  // one pixel short of 3x gives 2x
                      FitCase{1024, 768, {4, 3}, {0, 0, 1024, 768}},
                      FitCase{1023, 768, {4, 3}, {170, 128, 682, 512}},
                      FitCase{200, 100, {1, 1}, {50, 0, 100, 100}},    // smaller than 1x: fractional fit
                      FitCase{0, 100, {1, 1}, {0, 0, 0, 0}}));

TEST(WindowForScale, KeepsTheAspect) {
  const ViewRect r = front::WindowForScale(3, Aspect{4, 3});
  EXPECT_EQ(r.w, 1024);
  EXPECT_EQ(r.h, 768);
}

// The window opened for PIQ_SCALE shows the screen at that scale, filling
// it, whatever the aspect: its width is rounded down, and the fit must
// take the same rounding (4:3 at 2x is 682.67 wide, shown 682).
TEST(WindowForScale, TheScreenFillsTheWindowAtThatScale) {
  for (Aspect aspect : {Aspect{1, 1}, Aspect{4, 3}, Aspect{16, 9}, Aspect{5, 4}})
    for (int scale = 1; scale <= 16; ++scale) {
      const ViewRect w = front::WindowForScale(scale, aspect);
      const ViewRect r = FitScreen(w.w, w.h, aspect);
      SCOPED_TRACE(testing::Message() << aspect.num << ":" << aspect.den << " at " << scale << "x, window " << w.w
                                      << "x" << w.h);
      EXPECT_EQ(r.h, 256 * scale);
      EXPECT_EQ(r.w, w.w);
      EXPECT_EQ(r.x, 0);
      EXPECT_EQ(r.y, 0);
    }
}

TEST(ParseAspect, AcceptsRatiosOnly) {
  Aspect a;
  EXPECT_TRUE(front::ParseAspect("4:3", a));
  EXPECT_EQ(a.num, 4);
  EXPECT_EQ(a.den, 3);
  for (const char* bad : {"", "4", "4:", ":3", "0:1", "4:3x", "a:b", "17:1"}) EXPECT_FALSE(front::ParseAspect(bad, a)) << bad;
}

TEST(MickeyScaler, OneMickeyPerScreenPixelAtAnyScale) {
  // At 3x, 1 host pixel at a time: every third one is a mickey, nothing lost.
  front::MickeyScaler s;
  int total = 0;
  for (int i = 0; i < 30; ++i) total += s.Convert(1, 768);
  EXPECT_EQ(total, 10);
  EXPECT_EQ(s.remainder(), 0);
  // Back and forth ends where it started.
  for (int i = 0; i < 7; ++i) total += s.Convert(-2, 768);
  for (int i = 0; i < 7; ++i) total += s.Convert(2, 768);
  EXPECT_EQ(total, 10);
  // A fractional view (300 host pixels for 256 screen pixels).
  s.Reset();
  total = 0;
  for (int i = 0; i < 300; ++i) total += s.Convert(1, 300);
  EXPECT_EQ(total, 256);
  EXPECT_EQ(s.Convert(5, 0), 0);  // no view yet: nothing
}

}  // namespace
