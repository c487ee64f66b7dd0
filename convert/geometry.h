// Bringing a picture of any size to 256 pixels by 212 or 256 lines.
#pragma once
#include <cstdint>
#include <vector>

#include "convert/picture.h"

namespace conv {

enum class FitMode {
  kFit,      // the whole picture, letterboxed in black
  kFill,     // the screen filled, the picture cropped to it
  kStretch,  // the screen filled, the proportions given up
};

enum class AspectMode {
  kSquare,  // one picture pixel per MSX pixel, as Piq+ shows them
  kMsx,     // the MSX's pixels, 8/7 as wide as high on a television
};

// The picture resampled (Mitchell filter for shrinking, Catmull-Rom for
// enlarging, in linear light) to 256 x lines. A picture that already has
// that size with square pixels is taken pixel for pixel.
RgbImage FitToScreen(const RgbImage& image, int lines, FitMode fit, AspectMode aspect);

// Where a picture goes: what a decoder needs to know to shrink it while it
// decodes, so that a large file never lies in memory at its full size.
struct ScreenTarget {
  int lines = 212;
  FitMode fit = FitMode::kFit;
  AspectMode aspect = AspectMode::kSquare;
};

// The size the whole of a width x height picture takes when FitToScreen
// brings it to `target` (larger than the screen for kFill, which crops),
// in screen pixels, at least 1 x 1.
void ScreenSizeOf(int width, int height, const ScreenTarget& target, int& out_width, int& out_height);

// The largest shrink factor, 1 up to `most`, that leaves a width x height
// picture at least twice the size it takes on the screen in both
// directions (the resampler's filter then still sees every detail it keeps):
// `only_powers_of_two` for a decoder that can shrink by 2, 4 or 8 only.
int ShrinkFactor(int width, int height, const ScreenTarget& target, int most, bool only_powers_of_two);

// A picture shrunk by a whole factor as its rows come in, top down: each
// pixel of the result the mean, in linear light, of a factor x factor block
// of the source (fewer at the right and bottom edges), so that memory
// holds one line of blocks, not the picture.
class RowShrinker {
 public:
  RowShrinker(int width, int height, int factor);
  // One source row of width RGB pixels; rows beyond height are ignored.
  void AddRow(const uint8_t* rgb);
  // The result, ceil(width / factor) x ceil(height / factor); complete once
  // every row has come (missing rows count as not there).
  RgbImage Take();

 private:
  void Flush();

  int width_, height_, factor_;
  int rows_in_ = 0;   // source rows taken
  int rows_sum_ = 0;  // of them in the current line of blocks
  std::vector<float> sum_;  // per result pixel of the line: linear r, g, b
  RgbImage out_;
};

}  // namespace conv
