// Screenshots as PNG files.
#pragma once
#include <cstdint>
#include <string>

namespace front {

// Writes width x height pixels of 0x00RRGGBB (the top byte is ignored) as an
// 8-bit RGB PNG. False, with no file left behind, when it cannot be written.
bool WritePngXrgb(const std::string& path, const uint32_t* xrgb, int width, int height);

// The same from packed RGB bytes, three a pixel.
bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height);

}  // namespace front
