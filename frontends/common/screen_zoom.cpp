#include "frontends/common/screen_zoom.h"

#include <algorithm>

namespace front {

namespace {

constexpr int kSteps = static_cast<int>(sizeof(ScreenZoom::kFactors) / sizeof(ScreenZoom::kFactors[0]));

// The origin of a view of `out` pixels on an enlarged line of `out * f`
// pixels, centred on screen pixel c.
int64_t Origin(int c, int out, int f) {
  const int64_t total = static_cast<int64_t>(out) * f;
  const int64_t centre = (2 * static_cast<int64_t>(c) + 1) * total / (2 * ScreenZoom::kScreen);
  return std::clamp<int64_t>(centre - out / 2, 0, total - out);
}

}  // namespace

bool ScreenZoom::In() {
  if (step_ + 1 >= kSteps) return false;
  ++step_;
  return true;
}

bool ScreenZoom::Out() {
  if (step_ == 0) return false;
  --step_;
  return true;
}

bool ScreenZoom::Take(Key key) {
  switch (key) {
    case Key::kIn:
      return In();
    case Key::kOut:
      return Out();
    case Key::kWhole:
      break;
  }
  const bool changed = zoomed();
  Reset();
  return changed;
}

void ScreenZoom::Poll(int dx, int dy, int top_line) {
  if (!known_) {
    // The program puts its cursor in the middle of the picture page (the
    // page from video-memory line 512 on) before its first poll.
    known_ = true;
    x_ = kScreen / 2;
    line_ = kPictureLine + kScreen / 2;
  }
  top_ = top_line;
  x_ = std::clamp(x_ + dx, 0, kScreen - 1);
  line_ = std::clamp<int64_t>(line_ + dy, top_, top_ + kScreen - 1);
}

int ScreenZoom::cursor_y() const { return static_cast<int>(std::clamp<int64_t>(line_ - top_, 0, kScreen - 1)); }

int64_t ScreenZoom::OriginX(int out_w) const { return Origin(x_, out_w, factor()); }
int64_t ScreenZoom::OriginY(int out_h) const { return Origin(cursor_y(), out_h, factor()); }

void ScreenZoom::Render(const uint32_t* frame, int out_w, int out_h, uint32_t* out) const {
  if (out_w <= 0 || out_h <= 0) return;
  const int f = factor();
  const int64_t total_w = static_cast<int64_t>(out_w) * f, total_h = static_cast<int64_t>(out_h) * f;
  const int64_t ox = OriginX(out_w), oy = OriginY(out_h);
  const bool grid = f >= kGridFrom;
  for (int py = 0; py < out_h; ++py) {
    const int64_t ey = oy + py;
    const int sy = static_cast<int>(ey * kScreen / total_h);
    // The last output line of a picture line is the grid's.
    const bool grid_line = grid && (ey + 1) * kScreen / total_h != sy;
    uint32_t* row = out + static_cast<int64_t>(py) * out_w;
    const uint32_t* src = frame + static_cast<int64_t>(sy) * kScreen;
    for (int px = 0; px < out_w; ++px) {
      const int64_t ex = ox + px;
      const int sx = static_cast<int>(ex * kScreen / total_w);
      const bool grid_column = grid && (ex + 1) * kScreen / total_w != sx;
      row[px] = grid_line || grid_column ? kGridColour : src[sx];
    }
  }
}

}  // namespace front
