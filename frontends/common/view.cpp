/*
 * Places the picture in a window, picks a window scale and turns pointer motion into mickeys.
 * FitScreen and WindowForScale both round the width down, so a window made for a scale shows the
 * picture at that scale.
 */
#include "frontends/common/view.h"

#include <algorithm>
#include <charconv>

namespace front {

bool ParseAspect(std::string_view text, Aspect& aspect) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  int num = 0, den = 0;
  auto parse = [](std::string_view s, int& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses trailing characters, as in "4:3x".
    return ec == std::errc() && end == s.data() + s.size() && v >= 1 && v <= 16;
  };
  // The caller's aspect is written only once both halves are good.
  if (!parse(text.substr(0, colon), num) || !parse(text.substr(colon + 1), den)) return false;
  aspect = Aspect{num, den};
  return true;
}

ViewRect FitScreen(int out_w, int out_h, Aspect aspect, int screen) {
  ViewRect r;
  if (out_w <= 0 || out_h <= 0 || screen <= 0) return r;
  const int64_t wide = static_cast<int64_t>(screen) * aspect.num;  // width at height `screen` x den
  // Scale s: height screen*s, width screen*s*num/den rounded down, as it is
  // drawn; so s fits when wide*s < (out_w + 1)*den (4:3 at 2x: 682.67 in 682).
  const int64_t by_width = ((static_cast<int64_t>(out_w) + 1) * aspect.den - 1) / wide;
  // For 1000 x 800 at 4:3 the height allows 3 and the width 2, so the picture is 682 x 512 at
  // (159, 144).
  int64_t s = std::min<int64_t>(out_h / screen, by_width);
  if (s >= 1) {
    r.h = static_cast<int>(screen * s);
    r.w = static_cast<int>(wide * s / aspect.den);
  } else {
    // Smaller than the screen itself: fit as well as possible.
    if (static_cast<int64_t>(out_w) * aspect.den * screen <= static_cast<int64_t>(out_h) * wide) {
      // The width is the tighter limit: 200 x 200 at 4:3 gives 200 x 150.
      r.w = out_w;
      r.h = static_cast<int>(static_cast<int64_t>(out_w) * aspect.den * screen / wide);
    } else {
      r.h = out_h;
      r.w = static_cast<int>(static_cast<int64_t>(out_h) * wide / (static_cast<int64_t>(aspect.den) * screen));
    }
    // A very narrow window can round a side down to 0.
    r.w = std::max(r.w, 1);
    r.h = std::max(r.h, 1);
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

ViewRect WindowForScale(int scale, Aspect aspect, int screen) {
  ViewRect r;
  r.h = screen * scale;
  r.w = static_cast<int>(static_cast<int64_t>(screen) * scale * aspect.num / aspect.den);
  return r;
}

int LargestFittingScale(int usable_w, int usable_h, Borders borders, Aspect aspect, int max_scale, int screen) {
  // Counting down makes the first fit the largest; scale 1 is returned untested.
  for (int s = max_scale; s > 1; --s) {
    const ViewRect r = WindowForScale(s, aspect, screen);
    if (r.w + borders.left + borders.right <= usable_w && r.h + borders.top + borders.bottom <= usable_h) return s;
  }
  return 1;
}

int MickeyScaler::Convert(int host_pixels, int shown, int screen) {
  if (shown <= 0) return 0;
  remainder_ += static_cast<int64_t>(host_pixels) * screen;
  // With 512 pixels shown for 256, one host pixel gives 0 and leaves 256; the next makes 512,
  // which gives 1 and leaves 0.
  const int64_t mickeys = remainder_ / shown;  // truncates toward zero: the remainder keeps its sign
  remainder_ -= mickeys * shown;
  return static_cast<int>(mickeys);
}

}  // namespace front
