// Page 2 and the DAC as the undo history's image.
#include "display/picture_image.h"

#include <algorithm>

#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_ports.h"
#include "platform/bus.h"

namespace {

constexpr int16_t PicturePage = 2;

// Page 2's first byte in the window of its position (pages 0..3 share one).
constexpr uint16_t PictureOffset = PicturePage * PicturePlaneBytes;


}  // namespace

void ReadPictureImage(uint8_t* image) {
  SelectPage(PicturePage);
  for (uint8_t plane = 0; plane < 4; ++plane) {
    ReadMap(plane);
    pc::ReadWindowRun(PictureOffset, image + plane * PicturePlaneBytes, PicturePlaneBytes);
  }
  DacBlock dac;
  ReadDacBlock(dac);
  for (size_t i = 0; i < PictureDacBytes; ++i) image[PicturePixelBytes + i] = dac[i];
}

// Works on the image in memory only, not on the card. A block hanging over an edge is cut: at x =
// -3 the columns start at 3, at x = 250 they end at 6. One wholly outside leaves an empty range,
// so nothing is written.
void PutBlockIntoPictureImage(uint8_t* image, int16_t x, int16_t y, const ImageBlock* block) {
  if (!block) return;
  const uint8_t* p = block->Pixels();
  const int32_t first_column = std::max(0, -x), end_column = std::min<int32_t>(block->Width, 256 - x);
  const int32_t first_line = std::max(0, -y), end_line = std::min<int32_t>(block->Height, 256 - y);
  for (int32_t c = first_column; c < end_column; ++c) {
    const int32_t px = x + c;
    // Pixel column 13 is byte 3 of plane 1; the same column one line down lies 64 bytes further
    // on.
    uint8_t* column = image + (px & 3) * PicturePlaneBytes + px / 4;
    const uint8_t* from = p + c * block->Height;
    for (int32_t r = first_line; r < end_line; ++r) column[(y + r) * 64] = from[r];
  }
}

bool PictureIsWorkPage() { return Display().WorkPage == PicturePage; }

void WritePictureImage(const uint8_t* image, const std::vector<ImageSpan>& spans) {
  SelectPage(PicturePage);
  bool dac = false;
  // 0xFF equals no single-plane mask, so the first run always sets the map mask.
  uint8_t mask = 0xFF;  // the map mask last written; none yet
  for (const ImageSpan& s : spans) {
    const size_t end = static_cast<size_t>(s.Offset) + s.Length;
    if (end > PictureImageBytes) continue;
    if (end > PicturePixelBytes) dac = true;
    // The span's part in each plane it crosses, as one run.
    for (size_t i = s.Offset; i < end && i < PicturePixelBytes;) {
      const auto plane = static_cast<uint8_t>(i / PicturePlaneBytes);
      // A run must stop at its plane's end because the next plane starts again at PictureOffset.
      // Offset 0x3FF0 with length 0x20 gives 16 bytes at 0xBFF0 in plane 0, then 16 at 0x8000 in
      // plane 1.
      const size_t plane_end = std::min({end, PicturePixelBytes, (plane + size_t{1}) * PicturePlaneBytes});
      if (mask != (1u << plane)) {
        mask = static_cast<uint8_t>(1u << plane);
        MapMask(mask);
      }
      pc::WriteWindowRun(static_cast<uint16_t>(PictureOffset + i % PicturePlaneBytes), image + i,
                         static_cast<uint16_t>(plane_end - i));
      i = plane_end;
    }
  }
  // The loop leaves a single plane enabled; this lets later writes reach all four again.
  MapMask(0x0F);
  if (dac) {
    DacBlock block;
    for (size_t i = 0; i < PictureDacBytes; ++i) block[i] = image[PicturePixelBytes + i];
    WriteDacBlock(block);
  }
}
