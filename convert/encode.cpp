/*
 * Writes an MsxPicture out as the bytes of a PNG, a screen-5 file or a palette file. For PNG,
 * EncodePng owns the buffers and the libpng structures while WritePng makes the calls that may
 * jump, and AppendBytes collects the output. The screen-5 and palette writers convert the colours
 * with EntryOfColor and leave the layout to the formats code.
 */
#include "convert/encode.h"

#include <png.h>

#include "convert/decode.h"
#include "convert/msx_color.h"
#include "formats/screen5_image.h"

namespace conv {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Memory needs no flushing, but with a null function libpng would fall back on its own, which
// expects a FILE.
void FlushNothing(png_structp) {}

// libpng may leave by longjmp: what this frame fills belongs to the caller.
bool WritePng(png_structp png, png_infop info, std::vector<uint8_t>* out, const MsxPicture& picture, bool indexed,
              std::vector<uint8_t>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, kMsxWidth, static_cast<png_uint_32>(picture.lines), indexed ? 4 : 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color plte[16];
  if (indexed) {
    for (int i = 0; i < 16; ++i) {
      const auto rgb = ShownRgb(picture.palette[i]);
      plte[i] = png_color{rgb[0], rgb[1], rgb[2]};
    }
    // Must come before png_write_info, which writes the palette along with the header.
    png_set_PLTE(png, info, plte, 16);
  }
  png_write_info(png, info);
  for (int y = 0; y < picture.lines; ++y) {
    const uint8_t* p = &picture.pixels[static_cast<size_t>(y) * kMsxWidth];
    if (indexed) {
      // Two pixels a byte, the left one in the high half as PNG orders them: 3 and 12 give 0x3C.
      // Reading p[x + 1] relies on an even width.
      for (int x = 0; x < kMsxWidth; x += 2) row[x / 2] = static_cast<uint8_t>((p[x] & 15) << 4 | (p[x + 1] & 15));
    } else {
      for (int x = 0; x < kMsxWidth; ++x) {
        const auto rgb = ShownRgb(picture.palette[p[x] & 15]);
        row[3 * x] = rgb[0];
        row[3 * x + 1] = rgb[1];
        row[3 * x + 2] = rgb[2];
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

Screen5Image ToScreen5(const MsxPicture& picture) {
  Screen5Image image;
  image.lines = static_cast<uint16_t>(picture.lines);
  image.pixels = picture.pixels;
  for (int i = 0; i < 16; ++i) EntryOfColor(picture.palette[i], &image.palette[2 * i]);
  // Set in every case; EncodeScreen5's with_palette decides whether the palette is written.
  image.has_palette = true;
  return image;
}

}  // namespace

std::vector<uint8_t> EncodePng(const MsxPicture& picture, bool indexed) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  // Sized for true colour, the larger of the two row layouts.
  std::vector<uint8_t> row(kMsxWidth * 3);
  // After an error `out` may hold the start of a file, so it is emptied to signal the failure.
  if (!WritePng(png, info, &out, picture, indexed, row)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> EncodeScreen5(const MsxPicture& picture, bool with_palette) {
  return WriteScreen5Image(ToScreen5(picture), with_palette);
}

std::vector<uint8_t> EncodePl5(const MsxPalette& palette) {
  uint8_t entries[32];
  for (int i = 0; i < 16; ++i) EntryOfColor(palette[i], &entries[2 * i]);
  return WritePl5(entries);
}

}  // namespace conv
