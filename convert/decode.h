// Pictures from the bytes of a file: PNG (libpng), JPEG (libjpeg-turbo;
// CMYK ones through stb_image), BMP (run-length ones by formats/, the others
// through stb_image), GIF and TGA (stb_image), PCX of 8, 24 and 32 bits and screen-5 files (Piq+'s own readers).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/file_limits.h"
#include "convert/geometry.h"
#include "convert/picture.h"

namespace conv {

enum class FileKind { kUnknown, kPng, kJpeg, kBmp, kGif, kTga, kPcx, kGe5, kSc5, kSr5, kPl5, kGpl };

// By the extension of `path`, in any letter case.
FileKind KindOfPath(const std::string& path);
bool IsScreen5(FileKind kind);

// What a file holds: true colours, a picture with a colour table of its
// own, or a screen-5 picture.
struct SourcePicture {
  enum class Type { kRgb, kIndexed, kMsx } type = Type::kRgb;
  RgbImage rgb;
  IndexedImage indexed;
  MsxPicture msx{0};  // no lines until a screen-5 picture fills it: the others never use its 54 KB
  bool msx_has_palette = false;  // false: the file held none (the MSX2 palette stands in)
};

// False with `error` set (one line, no file name) when the bytes are not a
// picture of that kind. Screen-5 pictures of a .SR5 get their colours
// from the .PL5 the caller reads (ApplyPl5).
// With `target`, a picture much larger than its place there may come back
// shrunk, still at least twice that size (FitToScreen then finishes the
// work): a JPEG in the DCT (by 2, 4 or 8), a PNG by any whole factor as
// its rows come in. Without, every picture comes at its own size.
bool DecodePicture(FileKind kind, const uint8_t* data, size_t size, SourcePicture& picture, std::string& error,
                   const ScreenTarget* target = nullptr);
bool ApplyPl5(const uint8_t* data, size_t size, SourcePicture& picture);

// A palette file for --palette: a .PL5 (its first palette), a screen-5
// file's palette or a GIMP palette (.gpl, its first 16 colours, each put
// on the grid; missing entries stay as they are in `palette`).
bool DecodePalette(FileKind kind, const uint8_t* data, size_t size, MsxPalette& palette, std::string& error);

// Palette entries as the files store them (formats/screen5.h).
MsxColor ColorOfEntry(const uint8_t entry[2]);
void EntryOfColor(MsxColor c, uint8_t entry[2]);

}  // namespace conv
