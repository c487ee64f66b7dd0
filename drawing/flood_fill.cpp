#include "drawing/flood_fill.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define FILL_WITH_BIT_COUNTS 1
#endif

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/vga_ports.h"
#include "drawing/primitives.h"
#include "platform/bus.h"

namespace {

// Runs of one line are separated by at least one pixel that was never of
// the target colour (a run always takes all target pixels next to it), so
// a line has at most 128 of them and the page 128 x 256 = 32768.
constexpr int kMaxRuns = 128 * 256;

struct Span {
  uint8_t left, line, right;
};
// The runs filled, in the order found.
Span Spans[kMaxRuns];

// The page as read, and a bit per pixel for each line (bit c % 64 of word
// c / 64 for column c): Target the pixels of the target colour as read,
// Live those of them not filled yet.
alignas(64) uint8_t Page[256 * 256];
alignas(64) uint64_t Target[256][4];
// Live is one array with a word more after the last line, for looks that
// start past a line's end (they see the next line's first word or that).
alignas(64) uint64_t Live[256 * 4 + 1];

void MarkTarget(uint8_t target) {
  uint64_t* bits = &Target[0][0];
#if defined(__SSE2__)
  const __m128i t = _mm_set1_epi8(static_cast<char>(target));
  for (int i = 0; i < 256 * 4; ++i) {
    const __m128i* p = reinterpret_cast<const __m128i*>(Page + i * 64);
    uint64_t m = 0;
    for (int k = 0; k < 4; ++k)
      m |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(p + k), t)))) << (16 * k);
    bits[i] = m;
  }
#else
  for (int i = 0; i < 256 * 4; ++i) {
    uint64_t m = 0;
    for (int k = 0; k < 64; ++k) m |= uint64_t(Page[i * 64 + k] == target) << k;
    bits[i] = m;
  }
#endif
  std::memcpy(Live, Target, sizeof Target);
}

// The filled pixels (of the target colour and no longer live) set to fill
// on the copy of the page.
void FillMarked(uint8_t fill) {
  const uint64_t* target = &Target[0][0];
  const uint64_t* live = Live;
#if defined(__SSE2__)
  const __m128i f = _mm_set1_epi8(static_cast<char>(fill));
  const __m128i bit = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
#endif
  for (int i = 0; i < 256 * 4; ++i) {
    uint64_t filled = target[i] & ~live[i];
    if (filled == 0) continue;
    uint8_t* p = Page + i * 64;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k, filled >>= 16) {
      // The 16 bits spread over the 16 bytes, then each byte's own kept.
      __m128i m = _mm_cvtsi32_si128(int(filled & 0xFFFF));
      m = _mm_unpacklo_epi8(m, m);
      m = _mm_unpacklo_epi16(m, m);
      m = _mm_unpacklo_epi32(m, m);
      m = _mm_cmpeq_epi8(_mm_and_si128(m, bit), bit);
      __m128i* q = reinterpret_cast<__m128i*>(p + 16 * k);
      _mm_store_si128(q, _mm_or_si128(_mm_andnot_si128(m, _mm_load_si128(q)), _mm_and_si128(m, f)));
    }
#else
    for (; filled != 0; filled &= filled - 1) p[std::countr_zero(filled)] = fill;
#endif
  }
}

// The end of a run of live pixels that goes on past word w of a line, and
// the start of one that goes on before it; the pixels taken off the line.
[[gnu::noinline]] unsigned TakeRight(uint64_t* live, unsigned w) {
  for (unsigned k = w + 1; k < 4; ++k) {
    const uint64_t x = live[k];
    const unsigned ones = unsigned(std::countr_zero(~x));
    if (ones == 64) {
      live[k] = 0;
      continue;
    }
    live[k] = x & (~0ull << ones);
    return k * 64 + ones - 1;
  }
  return 255;
}
[[gnu::noinline]] unsigned TakeLeft(uint64_t* live, unsigned w) {
  for (unsigned k = w; k-- > 0;) {
    const uint64_t x = live[k];
    const unsigned ones = unsigned(std::countl_zero(~x));
    if (ones == 64) {
      live[k] = 0;
      continue;
    }
    if (ones != 0) live[k] = x & ~(~0ull << (64 - ones));
    return k * 64 + 64 - ones;
  }
  return 0;
}

// The first live pixel of a line from `column` (up to 256) on, looking no
// further than the word of column `to`: false when there is none up to
// `to` (always when column is past it); otherwise its column in c and the
// run of live pixels through it in left..right, which are taken off the
// line. A run of the copy is always a whole run of the page as read (the
// pixels next to it are of other colours or filled), so it is all live and
// ends where the live bits end.
[[gnu::always_inline]] inline bool FindRun(uint64_t* live, unsigned column, unsigned to, unsigned& c, unsigned& left, unsigned& right) {
  // Column 256 looks at the word after the line's last: whatever it holds
  // is past `to`.
  unsigned w = column / 64;
  uint64_t bits = live[w];
  uint64_t m = bits & (~0ull << (column % 64));
  c = w * 64 + unsigned(std::countr_zero(m));
  if (c > to || m == 0) {
    if (m != 0 || w >= to / 64) return false;
    // The look goes on into the next words.
    do {
      bits = live[++w];
    } while (bits == 0 && w < to / 64);
    m = bits;
    c = w * 64 + unsigned(std::countr_zero(m));
    if (c > to) return false;
  }
  // Adding the pixel's bit carries through the live bits from it on: the
  // sum has them cleared, and the bit after them set unless the run goes to
  // the word's end.
  const uint64_t low = m & (0 - m);
  const uint64_t sum = bits + low;
  const uint64_t after = sum & (0 - low);
  const uint64_t before = ~bits & (low - 1);  // not live, below c
  right = w * 64 + unsigned(std::countr_zero(after)) - 1;
  if (before != 0) [[likely]] {
    const unsigned start = 64 - unsigned(std::countl_zero(before));
    left = w * 64 + start;
    live[w] = bits & sum & ~((low - 1) & (~0ull << start));
  } else {
    live[w] = bits & sum & ~(low - 1);
    left = w > 0 ? TakeLeft(live, w) : 0;
  }
  if (after == 0) [[unlikely]]
    right = TakeRight(live, w);
  return true;
}

// The last pixel a fill that reads every pixel from the card reads, and how
// many runs it has written by then.
struct LastRead {
  uint8_t x, line;
  size_t runs_before;
};

// A run being examined: its columns, its line, whether the line above is
// done and the line below is being looked at, and the next column to look
// at (up to right + 1), packed in that order from the low byte up.
inline uint64_t Pending(unsigned left, unsigned right, unsigned line, bool below, unsigned column) {
  return left | right << 8 | line << 16 | unsigned(below) << 24 | uint64_t(column) << 32;
}
// Every one holds a run filled already, so they are never more than the
// runs.
uint64_t Runs[kMaxRuns];

// From this many runs on, writing the page back whole is the cheaper way.
constexpr size_t kRunsForWholePage = 1024;

// The fill of the region through (x, y) on the bits of the copy, in the
// depth-first order of a recursive span fill: each run looks along the line
// above and then the line below, left to right, for live pixels, and every
// one it finds starts a run that is filled and looked from at once. A look
// finds the first live pixel, so it passes the columns filled already
// (among them those of the run it was found from) without going through
// them. Returns the runs, written to Spans, and the last read of a fill
// that reads every pixel from the card: that is always a look along a line
// that found nothing, which ends on the run's last column (a scan of a run
// ends on the pixel after it, but the run's own looks come after it).
[[gnu::always_inline]] inline size_t WalkOn(uint8_t x, uint8_t y, LastRead& read) {
  read = LastRead{x, y, 0};  // the scans of a pixel of another colour
  if ((Live[y * 4 + x / 64] >> (x % 64) & 1) == 0) return 0;
  unsigned c = x, left = x, right = x, line = y;
  FindRun(Live + line * 4, x, x, c, left, right);
  Spans[0] = Span{uint8_t(left), uint8_t(line), uint8_t(right)};
  size_t count = 1, depth = 0;
  unsigned column = left;
  bool below = false;
  // The last read as x | line << 8 | runs written before it << 16.
  uint32_t last = (right + 1) % 256 | line << 8;
  for (;;) {
    // The line above, then the line below; a run on the page's first or
    // last line has only one of them.
    if (below ? line < 255 : line > 0) {
      const unsigned next = below ? line + 1 : line - 1;
      unsigned l, r;
      if (FindRun(Live + next * 4, column, right, c, l, r)) {
        // Unreachable (every run found is a new one, of at most kMaxRuns);
        // kept so that nothing is ever written past the end.
        if (count == kMaxRuns) break;
        // A run looking below that found this one at its last column would
        // have nothing left to do once this one is done: it is not kept.
        if (!below || c != right) Runs[depth++] = Pending(left, right, line, below, c + 1);
        left = l;
        right = r;
        line = next;
        below = false;
        column = left;
        Spans[count++] = Span{uint8_t(left), uint8_t(line), uint8_t(right)};
        continue;
      }
      // A look that found nothing read up to the run's end; none is made
      // when the run found last reached past it.
      const uint32_t read = right | next << 8 | uint32_t(count) << 16;
      last = column <= right ? read : last;
    }
    if (!below) {
      below = true;
      column = left;
      continue;
    }
    if (depth == 0) break;
    const uint64_t r = Runs[--depth];
    left = r & 0xFF;
    right = r >> 8 & 0xFF;
    line = r >> 16 & 0xFF;
    below = (r >> 24 & 1) != 0;
    column = unsigned(r >> 32);
  }
  read = LastRead{uint8_t(last), uint8_t(last >> 8), last >> 16};
  return count;
}

size_t WalkPlain(uint8_t x, uint8_t y, LastRead& read) { return WalkOn(x, y, read); }

#if FILL_WITH_BIT_COUNTS
// The same with the x86 instructions that count leading and trailing zero
// bits in one step (the plain code's bit scans are several steps on some
// processors, and need a test for a word of no bits), where the processor
// has them.
[[gnu::target("lzcnt,bmi")]] size_t WalkWithBitCounts(uint8_t x, uint8_t y, LastRead& read) {
  return WalkOn(x, y, read);
}

bool HasBitCounts() {
  unsigned a, b, c, d;
  const bool lzcnt = __get_cpuid(0x80000001, &a, &b, &c, &d) && (c & bit_LZCNT) != 0;
  const bool bmi = __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_BMI) != 0;
  return lzcnt && bmi;
}
#endif

size_t Walk(uint8_t x, uint8_t y, LastRead& read) {
#if FILL_WITH_BIT_COUNTS
  static const bool bit_counts = HasBitCounts();
  if (bit_counts) return WalkWithBitCounts(x, y, read);
#endif
  return WalkPlain(x, y, read);
}

// Writes the runs found to the card, leaving it as a fill that reads every
// pixel from the card and writes each run at once leaves it: that last read
// is made again between the same runs.
void Write(size_t count, const LastRead& read, uint8_t fill) {
  // The runs may go back in any order and in other pieces, and the last run
  // is written again for the registers it leaves: the pages are the same
  // either way. That needs the last read to come after the last run, as it
  // always does (a run's own look at the lines next to it reads after it).
  if (count > 0 && read.runs_before == count) {
    if (count >= kRunsForWholePage) {
      // Many runs go back as the whole page.
      FillMarked(fill);
      PutPage(Page);
    } else {
      // Runs of whole lines, as a fill of a large area has, go back as one
      // write of all four planes for each stretch of them.
      bool whole[256] = {};
      for (size_t i = 0; i < count; ++i) {
        const Span& s = Spans[i];
        if (s.left == 0 && s.right == 255)
          whole[s.line] = true;
        else
          FillSpan(s.left, s.line, s.right, fill);
      }
      MapMask(0x0F);
      for (int line = 0; line < 256;) {
        int end = line;
        while (end < 256 && whole[end]) ++end;
        if (end > line)
          pc::FillWindow(static_cast<uint16_t>(Display().PageOffset + line * 64), fill,
                         static_cast<uint16_t>((end - line) * 64));
        line = end + 1;
      }
    }
    const Span& s = Spans[count - 1];
    FillSpan(s.left, s.line, s.right, fill);
    GetPixel(read.x, read.line);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    if (i == read.runs_before) GetPixel(read.x, read.line);
    const Span& s = Spans[i];
    FillSpan(s.left, s.line, s.right, fill);
  }
  if (read.runs_before == count) GetPixel(read.x, read.line);
}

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
  GetPage(Page);
  MarkTarget(target);
  LastRead read;
  const size_t count = Walk(uint8_t(x), uint8_t(y), read);
  Write(count, read, fill);
}

void FloodFill(int16_t x, int16_t y, uint8_t fill) {
  const uint8_t target = GetPixel(uint8_t(x), uint8_t(y));
  FloodSpan(int16_t(uint8_t(x)), int16_t(uint8_t(y)), target, fill);
}
