#include "drawing/flood_fill.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/vga_ports.h"
#include "drawing/primitives.h"
#include "platform/bus.h"

namespace {

// One run being examined: its columns, its line, and how far the look at
// the lines above (first) and below (then) has got. The depth-first order of
// a recursive span fill is kept exactly, only the pending runs live here
// instead of on the call stack.
struct PendingRun {
  uint8_t left, right, line;
  bool below;       // the line above is done, the line below is being looked at
  uint16_t column;  // next column to look at, up to right + 1
  // The columns of the run this one was found from (none for the first):
  // filled already, so the look along that run's line starts after them
  // when it would start among them.
  uint8_t from_left, from_right;
};

// Every frame holds a run that is already filled. Runs of one line are
// separated by at least one pixel that was never of the target colour (a
// run always takes all target pixels next to it), so a line has at most 128
// of them and the page 128 x 256 = 32768: the deepest winding region cannot
// chain more frames than that.
constexpr int kMaxRuns = 128 * 256;
PendingRun Runs[kMaxRuns];

struct Span {
  uint8_t left, line, right;
};
// The runs filled, in the order found: as many as there can be frames.
Span Spans[kMaxRuns];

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

namespace {

// From this many runs on, writing the page back whole is the cheaper way.
constexpr size_t kRunsForWholePage = 1024;

// The fill runs on a copy of the page, read once, and writes its runs when
// it is done: the same runs as a fill that reads every pixel from the card
// and writes each run at once, because the copy gets every run as it is
// found. It keeps track of the last pixel such a fill would have read, and
// of the runs it would have written by then, so that the card is left as
// that fill leaves it: that read is made again between the same runs.
class PageFill {
 public:
  PageFill(uint8_t target, uint8_t fill) : target_(target), fill_(fill) { GetPage(page_); }

  void Run(uint8_t x, uint8_t y);
  void Write() const;

 private:
  const uint8_t* Row(uint8_t line) const { return page_ + line * 256; }
  void Read(uint8_t x, uint8_t line) {
    read_ = true;
    last_x_ = x;
    last_line_ = line;
    runs_before_read_ = span_count_;
  }
  // ScanLeft and ScanRight on the copy.
  int16_t Left(int16_t x, uint8_t line) {
    x = int16_t(LastNotTarget(Row(line), x));
    Read(uint8_t(x), line);
    return int16_t(x + 1);
  }
  int16_t Right(int16_t x, uint8_t line) {
    x = int16_t(FirstNotTarget(Row(line), x));
    Read(uint8_t(x), line);
    return int16_t(x - 1);
  }
  // The first column from `from` to `to` whose pixel on the line is of the
  // target colour, or to + 1.
  uint16_t Find(uint16_t from, uint16_t to, uint8_t line) {
    if (from > to) return from;
    const uint8_t* row = Row(line);
    uint16_t c = from;
    if (to - from < 16) {
      while (c <= to && row[c] != target_) ++c;
    } else {
      const void* hit = std::memchr(row + from, target_, size_t(to - from + 1));
      c = hit ? uint16_t(static_cast<const uint8_t*>(hit) - row) : uint16_t(to + 1);
    }
    Read(uint8_t(c <= to ? c : to), line);
    return c;
  }
  // The first column from x on that is not of the target colour (256 when
  // there is none), the last one from x back (-1 when there is none); eight
  // pixels a step while they all match.
  int FirstNotTarget(const uint8_t* row, int x) const {
    const uint64_t all = 0x0101010101010101ull * target_;
    while (x + 8 <= 256) {
      uint64_t w;
      std::memcpy(&w, row + x, 8);
      if (w != all) break;
      x += 8;
    }
    while (x < 256 && row[x] == target_) ++x;
    return x;
  }
  int LastNotTarget(const uint8_t* row, int x) const {
    const uint64_t all = 0x0101010101010101ull * target_;
    while (x - 7 >= 0) {
      uint64_t w;
      std::memcpy(&w, row + x - 7, 8);
      if (w != all) break;
      x -= 8;
    }
    while (x > -1 && row[x] == target_) --x;
    return x;
  }
  bool Enter(int16_t x, uint8_t line, int& depth);
  // The look along the line of the run this one was found from starts
  // after that run's columns when it would start among them; when that
  // leaves nothing to look at, it has read as far as this run's end.
  void Pass(PendingRun& run, uint8_t line) {
    if (run.column < run.from_left || run.column > run.from_right) return;
    run.column = uint16_t(run.from_right + 1);
    if (run.column > run.right) Read(run.right, line);
  }

  uint8_t page_[256 * 256];
  uint8_t target_, fill_;
  size_t span_count_ = 0;  // the runs of Spans so far
  bool read_ = false;
  uint8_t last_x_ = 0, last_line_ = 0;
  size_t runs_before_read_ = 0;
};

// Finds the run through (x, line), fills it and makes it the top frame;
// nothing when the pixel is not of the target colour.
bool PageFill::Enter(int16_t x, uint8_t line, int& depth) {
  const int16_t l = Left(x, line);
  const int16_t r = Right(x, line);
  if (l > r) return false;
  uint8_t* row = page_ + line * 256;
  if (r - l < 16) {
    // Most runs of a winding region are a few pixels: not worth a call.
    for (int16_t c = l; c <= r; ++c) row[c] = fill_;
  } else {
    std::memset(row + l, fill_, size_t(r - l + 1));
  }
  // Unreachable while the runs are filled on the copy; kept so that a page
  // that does not change can never push past the end.
  if (depth == kMaxRuns || span_count_ == kMaxRuns) return false;
  Spans[span_count_++] = Span{uint8_t(l), line, uint8_t(r)};
  PendingRun& run = Runs[depth];
  run = PendingRun{uint8_t(l), uint8_t(r), line, false, uint16_t(l), 1, 0};
  if (depth > 0) {
    run.from_left = Runs[depth - 1].left;
    run.from_right = Runs[depth - 1].right;
  }
  ++depth;
  // Above lies the run this one was found from when it was found below it.
  if (depth > 1 && Runs[depth - 2].below) Pass(run, uint8_t(line - 1));
  return true;
}

void PageFill::Run(uint8_t x, uint8_t y) {
  int depth = 0;
  Enter(x, y, depth);
  while (depth > 0) {
    PendingRun& run = Runs[depth - 1];
    if (!run.below) {
      if (run.line > 0 && run.column <= run.right) {
        const uint16_t c = Find(run.column, run.right, uint8_t(run.line - 1));
        run.column = uint16_t(c + 1);
        if (c <= run.right) Enter(int16_t(c), uint8_t(run.line - 1), depth);
        continue;
      }
      run.below = true;
      run.column = run.left;
      // Below lies the run this one was found from when it was found above it.
      if (depth > 1 && !Runs[depth - 2].below) Pass(run, uint8_t(run.line + 1));
    }
    if (run.line < 255 && run.column <= run.right) {
      const uint16_t c = Find(run.column, run.right, uint8_t(run.line + 1));
      run.column = uint16_t(c + 1);
      if (c <= run.right) Enter(int16_t(c), uint8_t(run.line + 1), depth);
      continue;
    }
    --depth;
  }
}

void PageFill::Write() const {
  // The runs may go back in any order and in other pieces, and the last run
  // is written again for the registers it leaves: the pages are the same
  // either way. That needs the last read to come after the last run, as it
  // always does (a run's own look at the lines next to it reads after it).
  if (span_count_ > 0 && read_ && runs_before_read_ == span_count_) {
    if (span_count_ >= kRunsForWholePage) {
      // Many runs go back as the whole page.
      PutPage(page_);
    } else {
      // Runs of whole lines, as a fill of a large area has, go back as one
      // write of all four planes for each stretch of them.
      bool whole[256] = {};
      for (size_t i = 0; i < span_count_; ++i) {
        const Span& s = Spans[i];
        if (s.left == 0 && s.right == 255)
          whole[s.line] = true;
        else
          FillSpan(s.left, s.line, s.right, fill_);
      }
      MapMask(0x0F);
      for (int line = 0; line < 256;) {
        int end = line;
        while (end < 256 && whole[end]) ++end;
        if (end > line)
          pc::FillWindow(static_cast<uint16_t>(Display().PageOffset + line * 64), fill_,
                         static_cast<uint16_t>((end - line) * 64));
        line = end + 1;
      }
    }
    const Span& s = Spans[span_count_ - 1];
    FillSpan(s.left, s.line, s.right, fill_);
    GetPixel(last_x_, last_line_);
    return;
  }
  for (size_t i = 0; i < span_count_; ++i) {
    if (read_ && i == runs_before_read_) GetPixel(last_x_, last_line_);
    const Span& s = Spans[i];
    FillSpan(s.left, s.line, s.right, fill_);
  }
  if (read_ && runs_before_read_ == span_count_) GetPixel(last_x_, last_line_);
}

}  // namespace

void FloodSpan(int16_t x, int16_t y, uint8_t target, uint8_t fill) {
  // A fill colour equal to the target would never stop matching: filled
  // pixels would be found again and again.
  if (target == fill) return;
  auto page = std::make_unique<PageFill>(target, fill);
  page->Run(uint8_t(x), uint8_t(y));
  page->Write();
}

void FloodFill(int16_t x, int16_t y, uint8_t fill) {
  const uint8_t target = GetPixel(uint8_t(x), uint8_t(y));
  FloodSpan(int16_t(uint8_t(x)), int16_t(uint8_t(y)), target, fill);
}
