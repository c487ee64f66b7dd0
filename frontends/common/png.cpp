/*
 * Writes pixels to PNG files through libpng. WritePngXrgb repacks its pixels to three bytes each
 * and passes them to WritePngRgb, which owns the file: it opens it, lets WriteRows encode into it,
 * closes it and removes it after a failure.
 */
#include "frontends/common/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace front {

namespace {

// libpng reports errors by longjmp; everything that must be cleaned up on
// that road lives outside the function that calls setjmp.
bool WriteRows(std::FILE* f, const uint8_t* rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in one of the libpng calls below comes back here with a nonzero value. png and info
  // are not changed after this point, so both are still valid for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // The cast makes the row offset a size_t product, which a large picture could overflow as int.
    png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height) {
  if (width <= 0 || height <= 0 || !rgb) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = WriteRows(f, rgb, width, height);
  // Buffered bytes may reach the disk only now, so a full disk can first show up here.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

bool WritePngXrgb(const std::string& path, const uint32_t* xrgb, int width, int height) {
  if (width <= 0 || height <= 0 || !xrgb) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    // 0x00123456 becomes the bytes 12h, 34h, 56h.
    rgb[3 * i + 0] = static_cast<uint8_t>(xrgb[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(xrgb[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(xrgb[i]);
  }
  return WritePngRgb(path, rgb.data(), width, height);
}

}  // namespace front
