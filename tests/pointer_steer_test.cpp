// The web page's absolute pointing (frontends/web/pointer_steer.cpp) against
// a model of the program's cursor: motion counters read at each frame, the
// raw position clamped to the 256 page lines on show, the screen showing
// the page from a line that moves when the tool strip slides in.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontends/web/pointer_steer.h"

namespace {

using front::PointerSteer;

// The program's side: counters it reads once a frame, a cursor it keeps and
// clamps itself to the lines on show.
struct ProgramCursor {
  int raw_x = 128, raw_y = 128;
  int top = 0;  // first page line on show
  int pending_x = 0, pending_y = 0;

  void Add(PointerSteer::Motion d) {
    pending_x = std::clamp(pending_x + d.dx, -32768, 32767);
    pending_y = std::clamp(pending_y + d.dy, -32768, 32767);
  }
  void Read() {
    raw_x = std::clamp(raw_x + pending_x, 0, 255);
    raw_y = std::clamp(raw_y + pending_y, top, top + 255);
    pending_x = pending_y = 0;
  }
  int screen_x() const { return raw_x; }
  int screen_y() const { return raw_y - top; }
};

// Frames of the page stepping and the program reading.
void Frames(PointerSteer& steer, ProgramCursor& prog, int n, bool buttons = false) {
  for (int i = 0; i < n; ++i) {
    prog.Add(steer.Step(prog.top, prog.pending_x == 0 && prog.pending_y == 0, buttons));
    prog.Read();
  }
}

TEST(PointerSteer, FindsTheCursorWhereverItIsAndThenFollowsThePointerExactly) {
  const struct {
    int start_x, start_y, top;  // where the program's cursor is, the line on show
    int first_x, first_y;       // the pointer when it comes over the screen
  } cases[] = {
      {128, 128, 0, 10, 20},   {0, 0, 0, 250, 250},    {255, 255, 0, 0, 255},
      {3, 200, 16, 200, 142},  {250, 40, 44, 127, 128}, {128, 60, 16, 255, 0},
  };
  const int path[][2] = {{0, 0}, {255, 255}, {17, 240}, {200, 142}, {128, 128}, {255, 0}, {1, 1}};
  for (const auto& c : cases) {
    PointerSteer steer;
    ProgramCursor prog;
    prog.top = c.top;
    prog.raw_x = c.start_x;
    prog.raw_y = c.start_y + c.top;
    steer.Target(c.first_x, c.first_y);
    Frames(steer, prog, 3);
    EXPECT_TRUE(steer.known());
    EXPECT_EQ(prog.screen_x(), c.first_x) << c.start_x << "," << c.start_y;
    EXPECT_EQ(prog.screen_y(), c.first_y) << c.start_x << "," << c.start_y;
    for (const auto& p : path) {
      steer.Target(p[0], p[1]);
      Frames(steer, prog, 1);
      EXPECT_EQ(prog.screen_x(), p[0]);
      EXPECT_EQ(prog.screen_y(), p[1]);
    }
  }
}

TEST(PointerSteer, StaysExactWhenTheScreenScrollsOverThePage) {
  // The strip slides in two lines a frame and out again; the pointer keeps
  // still, the cursor rides with the page and comes back under it.
  for (const int y : {0, 10, 100, 250}) {
    PointerSteer steer;
    ProgramCursor prog;
    steer.Target(77, y);
    Frames(steer, prog, 3);
    for (int top = 2; top <= 44; top += 2) {
      prog.top = top;
      Frames(steer, prog, 1);
    }
    Frames(steer, prog, 2);
    EXPECT_EQ(prog.screen_x(), 77);
    EXPECT_EQ(prog.screen_y(), y) << "strip up";
    for (int top = 42; top >= 0; top -= 2) {
      prog.top = top;
      Frames(steer, prog, 1);
    }
    Frames(steer, prog, 2);
    EXPECT_EQ(prog.screen_y(), y) << "strip down";
    steer.Target(5, 250 - y);
    Frames(steer, prog, 1);
    EXPECT_EQ(prog.screen_x(), 5);
    EXPECT_EQ(prog.screen_y(), 250 - y);
  }
}

TEST(PointerSteer, NeverPushesToTheEdgesWithAButtonHeldAndPushesOnceUntilRead) {
  PointerSteer steer;
  steer.Target(30, 30);
  // A button held: no push at all (a tool would take it for a drag).
  for (int i = 0; i < 3; ++i) {
    const PointerSteer::Motion d = steer.Step(0, true, true);
    EXPECT_EQ(d.dx, 0);
    EXPECT_EQ(d.dy, 0);
  }
  // Released: one push, not repeated while the counters are unread.
  const PointerSteer::Motion push = steer.Step(0, true, false);
  EXPECT_LT(push.dx, -255);
  EXPECT_LT(push.dy, -255);
  const PointerSteer::Motion again = steer.Step(0, false, false);
  EXPECT_EQ(again.dx, 0);
  EXPECT_EQ(again.dy, 0);
  // Read: from the corner to the pointer.
  const PointerSteer::Motion to = steer.Step(0, true, false);
  EXPECT_EQ(to.dx, 30);
  EXPECT_EQ(to.dy, 30);
  // Lost again (the program may have moved its cursor): found anew.
  ProgramCursor prog;
  prog.raw_x = 99;
  prog.raw_y = 99;
  steer.Lose();
  steer.Target(240, 10);
  Frames(steer, prog, 3);
  EXPECT_EQ(prog.screen_x(), 240);
  EXPECT_EQ(prog.screen_y(), 10);
}

}  // namespace
