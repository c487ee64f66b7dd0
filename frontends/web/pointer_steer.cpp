#include "frontends/web/pointer_steer.h"

#include <algorithm>

namespace front {

namespace {
int OnScreen(int v) { return std::clamp(v, 0, PointerSteer::kScreen - 1); }
}  // namespace

void PointerSteer::Target(int x, int y) {
  has_target_ = true;
  target_x_ = OnScreen(x);
  target_y_ = OnScreen(y);
}

PointerSteer::Motion PointerSteer::Step(int shown_line, bool pending_zero, bool buttons_down) {
  // The screen moved over the page: the cursor stays on its page line, so
  // it moves the other way on the screen, and the program keeps it on show.
  if (has_line_ && shown_line != line_ && known_) y_ = OnScreen(y_ - (shown_line - line_));
  has_line_ = true;
  line_ = shown_line;
  Motion out;
  if (!has_target_) return out;
  if (!known_) {
    if (pushing_) {
      if (!pending_zero) return out;  // the program has not read the push yet
      pushing_ = false;
      known_ = true;
      x_ = push_x_ < 0 ? 0 : kScreen - 1;
      y_ = push_y_ < 0 ? 0 : kScreen - 1;
    } else {
      if (buttons_down) return out;
      push_x_ = target_x_ < kScreen / 2 ? -kFar : kFar;
      push_y_ = target_y_ < kScreen / 2 ? -kFar : kFar;
      pushing_ = true;
      out.dx = push_x_;
      out.dy = push_y_;
      return out;
    }
  }
  out.dx = target_x_ - x_;
  out.dy = target_y_ - y_;
  x_ = target_x_;
  y_ = target_y_;
  return out;
}

}  // namespace front
