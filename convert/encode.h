// Files from a screen-5 picture, as bytes: PNG (the colours as Piq+ shows
// them, with 16 palette entries or as true colour) and the screen-5 files
// as Piq+ writes them.
#pragma once
#include <cstdint>
#include <vector>

#include "convert/picture.h"

namespace conv {

// Empty when libpng fails.
std::vector<uint8_t> EncodePng(const MsxPicture& picture, bool indexed);
// .GE5/.SC5 with the palette, .SR5 without (formats/screen5_image.h).
std::vector<uint8_t> EncodeScreen5(const MsxPicture& picture, bool with_palette);
std::vector<uint8_t> EncodePl5(const MsxPalette& palette);

}  // namespace conv
