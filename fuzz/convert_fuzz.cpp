// libFuzzer target: the converter's decoders, which read files of any
// origin. The input's last byte picks the type (PNG, JPEG, BMP, GIF, TGA,
// PCX, .GE5, .SR5, a palette file); the rest is the file. A picture that
// decodes gets its colours as the file window takes them (no resampling)
// when it is small enough to stay cheap.
// Aborts when a decoder reports a picture whose size and pixels disagree,
// or a failure without its one-line reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/convert.h"
#include "convert/decode.h"
#include "convert/msx_color.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr conv::FileKind kKinds[] = {
      conv::FileKind::kPng, conv::FileKind::kJpeg, conv::FileKind::kBmp, conv::FileKind::kGif, conv::FileKind::kTga,
      conv::FileKind::kPcx, conv::FileKind::kGe5,  conv::FileKind::kSr5, conv::FileKind::kGpl};
  if (size == 0) return 0;
  const conv::FileKind kind = kKinds[data[size - 1] % (sizeof kKinds / sizeof kKinds[0])];
  --size;
  std::string error;
  if (kind == conv::FileKind::kGpl) {
    conv::MsxPalette palette{};
    if (!conv::DecodePalette(kind, data, size, palette, error) && error.empty()) abort();
    return 0;
  }
  conv::SourcePicture picture;
  if (!conv::DecodePicture(kind, data, size, picture, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) abort();
    return 0;
  }
  constexpr int kCheap = 96;  // pixels a side
  switch (picture.type) {
    case conv::SourcePicture::Type::kRgb:
      if (picture.rgb.rgb.size() != static_cast<size_t>(picture.rgb.width) * picture.rgb.height * 3) abort();
      if (picture.rgb.width <= kCheap && picture.rgb.height <= kCheap) {
        const conv::MsxColors colors = conv::ChooseColors(picture.rgb, conv::kMsx2Palette);
        if (colors.numbers.size() * 3 != picture.rgb.rgb.size()) abort();
      }
      break;
    case conv::SourcePicture::Type::kIndexed:
      if (picture.indexed.index.size() != static_cast<size_t>(picture.indexed.width) * picture.indexed.height) abort();
      if (picture.indexed.width <= kCheap && picture.indexed.height <= kCheap) {
        conv::MsxColors colors;
        if (!conv::KeepOwnColors(picture.indexed, conv::kMsx2Palette, colors)) {
          colors = conv::ChooseColors(conv::ExpandIndexed(picture.indexed), conv::kMsx2Palette);
        }
        if (colors.numbers.size() != picture.indexed.index.size()) abort();
      }
      break;
    case conv::SourcePicture::Type::kMsx:
      if (picture.msx.pixels.size() != static_cast<size_t>(256) * picture.msx.lines) abort();
      if (picture.msx.lines != 212 && picture.msx.lines != 256) abort();
      break;
  }
  return 0;
}
