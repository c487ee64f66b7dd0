// The front end's magnified view of the screen: the 256 x 256 screen shown
// 2, 3, 4, 6 or 8 times larger than the whole-screen view, around the
// program's cursor, with a one-pixel grid between picture pixels from 4x on.
// The program knows nothing of it, as of the window's scale. The program's
// cursor is not readable from outside: it is followed here from the motion
// the program takes at each of its polls (the mouse device's counters just
// before the poll reads them) and the line of video memory at the top of the
// screen, clamped as the program clamps it. Plain arithmetic, kept apart
// from SDL and the browser so it can be tested.
#pragma once
#include <cstdint>

namespace front {

class ScreenZoom {
 public:
  static constexpr int kScreen = 256;
  static constexpr uint32_t kGridColour = 0x808080;  // xRGB
  static constexpr int kFactors[] = {1, 2, 3, 4, 6, 8};
  static constexpr int kGridFrom = 4;
  static constexpr int kPictureLine = 512;  // the picture page's first line of video memory

  int factor() const { return kFactors[step_]; }
  bool zoomed() const { return step_ > 0; }
  // One factor larger or smaller; false when there is none.
  bool In();
  bool Out();
  // The whole screen again.
  void Reset() { step_ = 0; }
  // What the zoom keys ask for: one factor larger, one smaller, the whole
  // screen.
  enum class Key { kIn, kOut, kWhole };
  // Takes a zoom key; true when the factor changed.
  bool Take(Key key);

  // A poll of the program is starting: it takes the motion (dx, dy) into its
  // cursor, which stays on the screen whose top is video-memory line
  // top_line.
  void Poll(int dx, int dy, int top_line);
  // The cursor on the screen, 0..255 each.
  int cursor_x() const { return x_; }
  int cursor_y() const;

  // The first enlarged-screen pixel an out_w x out_h view shows: the cursor
  // as near the middle as the screen's edges allow. The enlarged screen is
  // out_w * factor x out_h * factor pixels.
  int64_t OriginX(int out_w) const;
  int64_t OriginY(int out_h) const;
  // The view of frame (256 x 256 xRGB) into out (out_w x out_h xRGB).
  void Render(const uint32_t* frame, int out_w, int out_h, uint32_t* out) const;

 private:
  int step_ = 0;
  bool known_ = false;
  int x_ = kScreen / 2;
  int64_t line_ = 0;  // the cursor's line of video memory
  int64_t top_ = 0;
};

}  // namespace front
