// Absolute pointing without a captured mouse: the page knows the screen
// pixel under the pointer, the program knows only the motion counters of its
// mouse driver and keeps its own cursor, clamped to the 256 lines on show.
// PointerSteer keeps an estimate of where that cursor is on the screen and
// hands out the motion that brings it under the pointer. Until the estimate
// is known, it first drives the cursor hard against the screen's edges
// nearest the pointer (the program clamps it there) and starts from there.
// Plain arithmetic, kept apart from the browser so it can be tested.
#pragma once

namespace front {

class PointerSteer {
 public:
  static constexpr int kScreen = 256;
  // Far enough past any edge that the program's clamp takes the cursor to it.
  static constexpr int kFar = 4096;

  struct Motion {
    int dx = 0, dy = 0;
  };

  // The pointer is on screen pixel (x, y), clamped to the screen.
  void Target(int x, int y);
  // Forget where the cursor is (the pointer came back, the program may have
  // placed its cursor itself): the next steps find it again.
  void Lose() { known_ = false; pushing_ = false; }
  bool known() const { return known_; }

  // One step, at a frame: shown_line is the first line of video memory on
  // show (the screen moves over the page when it scrolls, and the cursor
  // with it), pending_zero whether the driver's motion counters have been
  // read since the last motion, buttons_down whether a button is held (the
  // cursor is never driven to the edges then: a tool would take it for a
  // drag). Returns the motion to add to the counters.
  Motion Step(int shown_line, bool pending_zero, bool buttons_down);

  int x() const { return x_; }
  int y() const { return y_; }

 private:
  bool has_target_ = false;
  int target_x_ = 0, target_y_ = 0;
  bool known_ = false;
  bool pushing_ = false;  // the push to the edges is given and not yet read
  int push_x_ = 0, push_y_ = 0;
  int x_ = 0, y_ = 0;     // the cursor on the screen, when known
  bool has_line_ = false;
  int line_ = 0;
};

}  // namespace front
