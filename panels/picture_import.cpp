// Pictures of other programs through the file window: PCX, GIF and BMP
// become a picture of the current bank like one loaded from a screen-5
// file. The pixels are PaletteBase + colour number, the bank's 16 DAC
// entries take the picture's colours, and the interface colours 0..127 and
// the other banks stay as they are. A picture of at most 16 colours keeps
// them, each on its nearest MSX colour; one of more gets the 16 of the 512
// that reproduce it best (convert/). The start-up's artwork still goes
// straight to video memory through PcxLoad.
#include <algorithm>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/decode.h"
#include "display/blocks.h"
#include "display/palette.h"
#include "display/plane_lines.h"
#include "drawing/primitives.h"
#include "panels/color_window.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "platform/dos.h"

namespace dos = pc::dos;

namespace {

// The whole file, or a fault: it cannot be opened or read, or it is larger
// than the pictures piq-convert takes.
FileFault ReadWhole(const std::string& name, std::vector<uint8_t>& data) {
  const dos::Handle h = dos::Open(name, dos::OpenMode::Read);
  if (h < 0) return FileFault::CannotRead;
  const int32_t size = dos::FileSize(h);
  FileFault fault = FileFault::None;
  if (size < 0) {
    fault = FileFault::CannotRead;
  } else if (size > conv::kMaxSourceFileBytes) {
    fault = FileFault::TooLarge;
  } else {
    data.resize(static_cast<size_t>(size));
    if (size != 0 && dos::Read(h, data.data(), static_cast<uint32_t>(size)) != size) fault = FileFault::CannotRead;
  }
  dos::Close(h);
  return fault;
}

// A picture the page has room for whole, taken as it is.
template <class Image>
bool Fits(const Image& image) {
  return image.width <= 256 && image.height <= 256;
}

// The top left 256 x 256 pixels at most: what the page has room for.
conv::IndexedImage TopLeft(const conv::IndexedImage& image) {
  conv::IndexedImage out;
  out.width = std::min(image.width, 256);
  out.height = std::min(image.height, 256);
  out.colors = image.colors;
  for (int y = 0; y < out.height; ++y) {
    const auto from = image.index.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    out.index.insert(out.index.end(), from, from + out.width);
  }
  return out;
}

conv::RgbImage TopLeft(const conv::RgbImage& image) {
  conv::RgbImage out(std::min(image.width, 256), std::min(image.height, 256));
  for (int y = 0; y < out.height; ++y) std::copy(image.At(0, y), image.At(0, y) + 3 * out.width, out.At(0, y));
  return out;
}

// What a picture of width x height pixels leaves of the 256 x 212 picture
// takes colour 0 of the bank, so nothing of the picture before stays below
// or beside a smaller one (in the new bank's colours, at that).
void FillUncovered(int width, int height, uint8_t colour) {
  constexpr int kLines = 212;
  for (int y = 0; y < kLines; ++y) {
    if (y >= height) {
      FillSpan(0, static_cast<uint8_t>(y), 255, colour);
    } else if (width < 256) {
      FillSpan(static_cast<uint8_t>(width), static_cast<uint8_t>(y), 255, colour);
    }
  }
}

}  // namespace

bool TFilewindow::LoadPicture(const std::string& extension) {
  conv::FileKind kind = conv::KindOfPath("X" + extension);
  if (kind != conv::FileKind::kPcx && kind != conv::FileKind::kGif && kind != conv::FileKind::kBmp &&
      kind != conv::FileKind::kPng)
    return false;
  std::vector<uint8_t> data;
  Fault = ReadWhole(FileName + extension, data);
  if (Fault != FileFault::None) return false;
  conv::SourcePicture source;
  std::string error;
  if (!conv::DecodePicture(kind, data.data(), data.size(), source, error)) {
    Fault = error.rfind("too large", 0) == 0 ? FileFault::TooLarge : FileFault::Damaged;
    return false;
  }

  // Entries the picture does not need keep the bank's colours.
  const uint16_t base = Panels().ColorWindow.PaletteBase;
  conv::MsxPalette bank;
  for (int i = 0; i < 16; ++i) {
    uint8_t r, g, b;
    GetDacColor(static_cast<uint8_t>(base + i), r, g, b);
    bank[i] = conv::MsxColor{DacToLevel(r), DacToLevel(g), DacToLevel(b)};
  }
  conv::MsxColors colors;
  int width, height;
  if (source.type == conv::SourcePicture::Type::kIndexed) {
    conv::IndexedImage cut;
    conv::IndexedImage& part = Fits(source.indexed) ? source.indexed : (cut = TopLeft(source.indexed));
    width = part.width;
    height = part.height;
    if (!conv::KeepOwnColorsInPlace(part, bank, colors)) colors = conv::ChooseColors(part, bank);
  } else {
    conv::RgbImage cut;
    const conv::RgbImage& part = Fits(source.rgb) ? source.rgb : (cut = TopLeft(source.rgb));
    width = part.width;
    height = part.height;
    colors = conv::ChooseColors(part, bank);
  }

  FillUncovered(width, height, static_cast<uint8_t>(base));
  // Gathered in plane buffers and written plane by plane: the pixels and the
  // card as PutPixel leaves them, one pixel after another.
  PlaneLines lines;
  uint8_t row[256];
  for (int y = 0; y < height; ++y) {
    const uint8_t* numbers = &colors.numbers[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(base + (numbers[x] & 15));
    lines.Put(0, static_cast<int16_t>(y), static_cast<int16_t>(width), row);
  }
  lines.Write();
  for (int i = 0; i < 16; ++i) {
    const conv::MsxColor c = colors.palette[i];
    SetDacColor(static_cast<uint8_t>(base + i), LevelToDac(c.r), LevelToDac(c.g), LevelToDac(c.b));
  }
  return true;
}
