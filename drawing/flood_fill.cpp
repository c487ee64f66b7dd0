#include "drawing/flood_fill.h"

#include "display/blocks.h"
#include "drawing/primitives.h"

namespace {

// One run being examined: its columns, its line, and how far the look at
// the lines above (first) and below (then) has got. The depth-first order of
// a recursive span fill is kept exactly, only the pending runs live here
// instead of on the call stack.
struct PendingRun {
  uint8_t left, right, line;
  bool below;       // the line above is done, the line below is being looked at
  uint16_t column;  // next column to look at, up to right + 1
};

// Every frame holds a run that is already filled. Runs of one line are
// separated by at least one pixel that was never of the target colour (a
// run always takes all target pixels next to it), so a line has at most 128
// of them and the page 128 x 256 = 32768: the deepest winding region cannot
// chain more frames than that.
constexpr int kMaxRuns = 128 * 256;
PendingRun Runs[kMaxRuns];

}  // namespace

int16_t ScanLeft(int16_t x, int16_t y, uint8_t target) {
  // The pixel is read before the column is tested, so the step that reaches
  // -1 reads column 255 (the 8-bit column) and ignores it.
  while (GetPixel(uint8_t(x), uint8_t(y)) == target && x > -1) --x;
  return int16_t(x + 1);
}

int16_t ScanRight(int16_t x, int16_t y, uint8_t target) {
  while (GetPixel(uint8_t(x), uint8_t(y)) == target && x < 256) ++x;
  return int16_t(x - 1);
}

void FloodSpan(int16_t x, int16_t y, uint8_t target, uint8_t fill) {
  // A fill colour equal to the target would never stop matching: filled
  // pixels would be found again and again.
  if (target == fill) return;
  int depth = 0;
  // Finds the run through (x, y) on line y, fills it and makes it the top
  // frame; nothing when the pixel is not of the target colour.
  auto enter = [&](int16_t px, uint8_t line) {
    const int16_t l = ScanLeft(px, line, target);
    const int16_t r = ScanRight(px, line, target);
    if (l > r) return;
    FillSpan(uint8_t(l), line, uint8_t(r), fill);
    // Unreachable while the span writes take effect; kept so that a page
    // that does not change can never push past the end.
    if (depth == kMaxRuns) return;
    Runs[depth++] = PendingRun{uint8_t(l), uint8_t(r), line, false, uint16_t(l)};
  };
  enter(int16_t(uint8_t(x)), uint8_t(y));
  while (depth > 0) {
    PendingRun& run = Runs[depth - 1];
    if (!run.below) {
      if (run.line > 0 && run.column <= run.right) {
        const uint8_t i = uint8_t(run.column++);
        if (GetPixel(i, uint8_t(run.line - 1)) == target) enter(i, uint8_t(run.line - 1));
        continue;
      }
      run.below = true;
      run.column = run.left;
    }
    if (run.line < 255 && run.column <= run.right) {
      const uint8_t i = uint8_t(run.column++);
      if (GetPixel(i, uint8_t(run.line + 1)) == target) enter(i, uint8_t(run.line + 1));
      continue;
    }
    --depth;
  }
}

void FloodFill(int16_t x, int16_t y, uint8_t fill) {
  const uint8_t target = GetPixel(uint8_t(x), uint8_t(y));
  FloodSpan(int16_t(uint8_t(x)), int16_t(uint8_t(y)), target, fill);
}
