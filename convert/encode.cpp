/*
 * Turns a screen-5 picture or palette into the bytes of a file. PNG goes one of two ways, settled
 * when compiling: libpng writes through callbacks into a vector, or the chunks are built here
 * around a single zlib stream of all the rows. Both ways take rows from PngRow and colours from
 * ShownRgb, so they agree on the pixels. For the screen-5 and palette files EntryOfColor first
 * fills two bytes for each of the 16 colours, and the format's own writer does the rest.
 */
#include "convert/encode.h"

#ifndef PIQ_WITHOUT_LIBPNG
#include <png.h>
#else
#include <array>
#include <cstdlib>
// stb_image_write's deflate (compiled for the web page in stb_impl.c); the
// PNG chunks around it are written here, as stb_image_write itself writes
// no palette PNG.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);
#endif

#include "convert/decode.h"
#include "convert/msx_color.h"
#include "formats/screen5_image.h"

namespace conv {

namespace {

// The rows of the PNG as the encoder takes them: the palette indices two a
// byte, or three bytes of shown colour a pixel.
void PngRow(const MsxPicture& picture, bool indexed, int y, uint8_t* row) {
  const uint8_t* p = &picture.pixels[static_cast<size_t>(y) * kMsxWidth];
  if (indexed) {
    // The left pixel of a pair takes the high four bits, as PNG orders them: colours 3 and 10
    // become 0x3A. Reading x + 1 needs an even kMsxWidth.
    for (int x = 0; x < kMsxWidth; x += 2) row[x / 2] = static_cast<uint8_t>((p[x] & 15) << 4 | (p[x + 1] & 15));
    return;
  }
  for (int x = 0; x < kMsxWidth; ++x) {
    const auto rgb = ShownRgb(picture.palette[p[x] & 15]);
    row[3 * x] = rgb[0];
    row[3 * x + 1] = rgb[1];
    row[3 * x + 2] = rgb[2];
  }
}

#ifdef PIQ_WITHOUT_LIBPNG

// Table-driven CRC-32, low bit first, with the polynomial in reflected form. The result lacks the
// final inversion, which Chunk does, so it can be handed in again as `crc` to go on over further
// data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data only, while the CRC runs over type and data, so `start` is taken
// after the length is written and size + 4 bytes are summed from there. With size 0, as for IEND,
// `data` may be null.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutBig32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  PutBig32(out, Crc32(&out[start], size + 4) ^ 0xFFFFFFFFu);
}

#endif

#ifndef PIQ_WITHOUT_LIBPNG
void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// A vector needs no flushing, but given a null flush function libpng would fall back on its own,
// which expects a FILE.
void FlushNothing(png_structp) {}

// libpng may leave by longjmp: what this frame fills belongs to the caller.
bool WritePng(png_structp png, png_infop info, std::vector<uint8_t>* out, const MsxPicture& picture, bool indexed,
              std::vector<uint8_t>& row) {
  // An error inside a libpng call below comes back here with a nonzero value. The jump runs no
  // destructors, which is why EncodePng owns the row buffer and only lends it.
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
    png_set_PLTE(png, info, plte, 16);
  }
  png_write_info(png, info);
  for (int y = 0; y < picture.lines; ++y) {
    PngRow(picture, indexed, y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}
#endif

Screen5Image ToScreen5(const MsxPicture& picture) {
  Screen5Image image;
  image.lines = static_cast<uint16_t>(picture.lines);
  image.pixels = picture.pixels;
  for (int i = 0; i < 16; ++i) EntryOfColor(picture.palette[i], &image.palette[2 * i]);
  image.has_palette = true;
  return image;
}

}  // namespace

#ifdef PIQ_WITHOUT_LIBPNG
std::vector<uint8_t> EncodePng(const MsxPicture& picture, bool indexed) {
  // The same picture as libpng writes it natively: 4-bit palette or 8-bit
  // RGB, every row with filter 0, no further chunks.
  const size_t row_bytes = indexed ? kMsxWidth / 2 : kMsxWidth * 3;
  // Each row has one byte in front for its filter type: 129 bytes indexed or 769 in RGB, so 212
  // lines take 27348 or 163028 bytes.
  std::vector<uint8_t> rows((row_bytes + 1) * static_cast<size_t>(picture.lines));
  for (int y = 0; y < picture.lines; ++y) {
    uint8_t* row = &rows[(row_bytes + 1) * static_cast<size_t>(y)];
    row[0] = 0;
    PngRow(picture, indexed, y, row + 1);
  }
  int packed_size = 0;
  unsigned char* packed = stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &packed_size, 8);
  std::vector<uint8_t> out;
  if (packed == nullptr) return out;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  PutBig32(header, kMsxWidth);
  PutBig32(header, static_cast<uint32_t>(picture.lines));
  header.push_back(indexed ? 4 : 8);
  header.push_back(indexed ? 3 : 2);
  header.insert(header.end(), {0, 0, 0});
  Chunk(out, "IHDR", header.data(), header.size());
  if (indexed) {
    uint8_t plte[48];
    for (int i = 0; i < 16; ++i) {
      const auto rgb = ShownRgb(picture.palette[i]);
      for (int k = 0; k < 3; ++k) plte[3 * i + k] = rgb[static_cast<size_t>(k)];
    }
    Chunk(out, "PLTE", plte, sizeof plte);
  }
  Chunk(out, "IDAT", packed, static_cast<size_t>(packed_size));
  std::free(packed);
  Chunk(out, "IEND", nullptr, 0);
  return out;
}
#else
std::vector<uint8_t> EncodePng(const MsxPicture& picture, bool indexed) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  std::vector<uint8_t> row(kMsxWidth * 3);
  // Rows written before an error are already in `out`; clearing it keeps an empty vector the sign
  // of failure.
  if (!WritePng(png, info, &out, picture, indexed, row)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}
#endif

std::vector<uint8_t> EncodeScreen5(const MsxPicture& picture, bool with_palette) {
  return WriteScreen5Image(ToScreen5(picture), with_palette);
}

std::vector<uint8_t> EncodePl5(const MsxPalette& palette) {
  uint8_t entries[32];
  for (int i = 0; i < 16; ++i) EntryOfColor(palette[i], &entries[2 * i]);
  return WritePl5(entries);
}

}  // namespace conv
