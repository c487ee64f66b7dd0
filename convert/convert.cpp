/*
 * Brings a picture to 16 palette entries and one entry number per pixel. ConvertIndexed first
 * tries to keep the picture's own colours through KeepOwnColors and otherwise expands it to RGB
 * for ConvertRgb, which fits it to the screen before it takes colours from the result.
 * ChooseColors and the KeepOwnColors pair leave the size alone, and OwnNumbers does the
 * renumbering for both of that pair.
 */
#include "convert/convert.h"

#include <algorithm>
#include <array>

#include "convert/dither_palette.h"
#include "convert/msx_color.h"

namespace conv {

namespace {

bool AnyLocked(const LockMask& locked) {
  return std::any_of(locked.begin(), locked.end(), [](bool b) { return b; });
}

}  // namespace

RgbImage ExpandIndexed(const IndexedImage& image) {
  RgbImage out(image.width, image.height);
  const std::array<std::array<uint8_t, 3>, 256> table = IndexedColours(image);
  // The smaller count rules, so an index list that does not match width times height neither reads
  // nor writes past an end. The table has 256 entries, so every index byte is in range.
  const size_t n = std::min(image.index.size(), out.rgb.size() / 3);
  uint8_t* o = out.rgb.data();
  for (size_t i = 0; i < n; ++i, o += 3) {
    const std::array<uint8_t, 3>& c = table[image.index[i]];
    o[0] = c[0];
    o[1] = c[1];
    o[2] = c[2];
  }
  return out;
}

MsxPicture ConvertRgb(const RgbImage& image, const ConvertOptions& options, RgbImage* shaped) {
  // Any value but 256 counts as 212.
  const int lines = options.lines == 256 ? 256 : 212;
  RgbImage screen = FitToScreen(image, lines, options.fit, options.aspect);
  MsxPicture picture(lines);
  // Error diffusion picks palette and pixels together; the other methods choose the palette first
  // and map to it. At strength 0 there is no error to spread, so that case takes the second way.
  if (options.dither == DitherMethod::kFloydSteinberg && options.strength > 0) {
    DitheredPicture dithered = DitherWithBestPalette(screen, options.palette, options.locked, options.strength);
    picture.palette = dithered.palette;
    picture.pixels = std::move(dithered.pixels);
  } else {
    picture.palette = ChoosePalette(screen, options.palette, options.locked);
    picture.pixels = MapToPalette(screen, picture.palette, options.dither, options.strength);
  }
  // Moved out last, because the steps above still read it.
  if (shaped != nullptr) *shaped = std::move(screen);
  return picture;
}

namespace {

// The number each palette value becomes and the palette, or false for a
// picture of more than 16 colours.
bool OwnNumbers(const IndexedImage& image, const MsxPalette& fill, uint8_t number[256], MsxPalette& palette) {
  // The colours the picture uses; when there are at most 16, each keeps
  // its number if all numbers are below 16, or else they are numbered in
  // the order of the file's table.
  bool used[256] = {};
  for (uint8_t v : image.index) used[v] = true;
  int count = 0, highest = 0;
  for (int v = 0; v < 256; ++v) {
    if (used[v]) {
      ++count;
      highest = v;
    }
  }
  if (count > 16) return false;
  std::fill_n(number, 256, uint8_t{0});
  palette = fill;
  int next = 0;
  for (int v = 0; v < 256; ++v) {
    // Renumbering leaves out unused values: 3, 20 and 200 become 0, 1 and 2. With all numbers
    // below 16 nothing is skipped, so unused entries of the file's table reach the palette too.
    if (!used[v] && highest >= 16) continue;
    if (v >= 16 && highest < 16) break;
    const uint8_t slot = static_cast<uint8_t>(highest < 16 ? v : next++);
    number[v] = slot;
    // A number beyond the end of the file's table has no colour of its own and keeps the one from
    // fill.
    if (v < static_cast<int>(image.colors.size())) palette[slot] = NearestGridColor(image.colors[v].data());
  }
  return true;
}

void MapNumbers(const uint8_t number[256], const uint8_t* from, uint8_t* to, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = number[from[i]];
}

}  // namespace

bool KeepOwnColors(const IndexedImage& image, const MsxPalette& fill, MsxColors& out) {
  uint8_t number[256];
  if (!OwnNumbers(image, fill, number, out.palette)) return false;
  out.numbers.resize(image.index.size());
  MapNumbers(number, image.index.data(), out.numbers.data(), image.index.size());
  return true;
}

bool KeepOwnColorsInPlace(IndexedImage& image, const MsxPalette& fill, MsxColors& out) {
  uint8_t number[256];
  if (!OwnNumbers(image, fill, number, out.palette)) return false;
  // Source and target may be the same array, since each byte is read before it is overwritten and
  // no other is looked at.
  MapNumbers(number, image.index.data(), image.index.data(), image.index.size());
  out.numbers = std::move(image.index);
  image.index.clear();
  return true;
}

MsxColors ChooseColors(const RgbImage& image, const MsxPalette& fill) {
  MsxColors out;
  out.palette = ChoosePalette(image, fill, LockMask{});
  out.numbers = MapToPalette(image, out.palette, DitherMethod::kNone, 1.0f);
  return out;
}

MsxColors ChooseColors(const IndexedImage& image, const MsxPalette& fill) {
  // The counting way relies on one index per pixel; any other length goes through the expanded
  // picture.
  if (image.index.size() != static_cast<size_t>(image.width) * image.height) return ChooseColors(ExpandIndexed(image), fill);
  MsxColors out;
  out.palette = ChoosePalette(image, fill, LockMask{});
  out.numbers = MapToPalette(image, out.palette);
  return out;
}

MsxPicture ConvertIndexed(const IndexedImage& image, const ConvertOptions& options, RgbImage* shaped) {
  const int lines = options.lines == 256 ? 256 : 212;
  const bool screen_size = image.width == kMsxWidth && image.height == lines;
  MsxColors own;
  // KeepOwnColors stands last because it alone has to scan the pixels. A picture of another size
  // must be scaled first, which colour numbers do not allow.
  if (options.keep_own_colors && !AnyLocked(options.locked) && screen_size &&
      KeepOwnColors(image, options.palette, own)) {
    MsxPicture picture(lines);
    picture.palette = own.palette;
    picture.pixels = std::move(own.numbers);
    if (shaped != nullptr) *shaped = ExpandIndexed(image);
    return picture;
  }
  return ConvertRgb(ExpandIndexed(image), options, shaped);
}

}  // namespace conv
