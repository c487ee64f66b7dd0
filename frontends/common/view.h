// How the window front end places the 256 x 256 screen in a window and turns
// host pointer motion into mickeys. Plain arithmetic, kept apart from SDL so
// it can be tested.
#pragma once
#include <cstdint>
#include <string_view>

namespace front {

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Aspect of the shown screen, width over height: 1:1 (square pixels) or
// 4:3 (the monitor's shape).
struct Aspect {
  int num = 1, den = 1;
};

// Parses "1:1" or "4:3" (any positive N:M up to 16 each); false otherwise.
bool ParseAspect(std::string_view text, Aspect& aspect);

// The largest picture of the given aspect whose height is a whole multiple
// of 256 that fits in out_w x out_h, centred. A window smaller than one
// multiple gets the largest fractional fit rather than nothing.
ViewRect FitScreen(int out_w, int out_h, Aspect aspect, int screen = 256);

// Window size for a scale factor.
ViewRect WindowForScale(int scale, Aspect aspect, int screen = 256);

// The frame a window manager puts around a window, in pixels.
struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The largest scale factor (1 .. max_scale) whose window, with borders
// around it, fits in a usable display area of usable_w x usable_h; 1 when
// none does.
int LargestFittingScale(int usable_w, int usable_h, Borders borders, Aspect aspect, int max_scale = 16,
                        int screen = 256);

// Host pixels of relative motion to mickeys: one mickey per screen pixel of
// the picture, whatever its size in the window. The part of a mickey not yet
// reached is kept, so slow motion adds up instead of being lost.
class MickeyScaler {
 public:
  // shown: host pixels the screen's `screen` pixels take in this direction.
  int Convert(int host_pixels, int shown, int screen = 256);
  void Reset() { remainder_ = 0; }
  int64_t remainder() const { return remainder_; }

 private:
  int64_t remainder_ = 0;  // in host pixels x screen
};

}  // namespace front
