// piq-artgen DIR: writes PIQMENU.PCX and PIQ.PCX into DIR. After a change to
// the art or to a layout header: cmake --build BUILD --target piq-artgen &&
// BUILD/piq-artgen data (the artwork test fails until data/ is regenerated).
// piq-artgen --icon SIZE FILE: writes the desktop icon, the freehand tool's
// icon of the strip scaled by a whole factor to SIZE x SIZE, as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "artgen/artgen.h"
#include "frontends/common/png.h"

namespace {
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

int WriteIcon(const char* size_text, const char* path) {
  using namespace artgen;
  char* end = nullptr;
  const long size = std::strtol(size_text, &end, 10);
  if (*end || size < ArtIconSize || size > 1024 || size % ArtIconSize) {
    std::fprintf(stderr, "piq-artgen: an icon size is a multiple of %d from %d to 1024\n", ArtIconSize, ArtIconSize);
    return 2;
  }
  const Canvas art = MenuArtwork();
  const Palette pal = MenuPalette();
  const int scale = static_cast<int>(size) / ArtIconSize;
  std::vector<uint8_t> rgb(static_cast<size_t>(size * size * 3));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgb c = pal[art.Get(ArtIconStrip.X1 + x / scale, ArtIconStrip.Y1 + y / scale)];
      uint8_t* p = &rgb[static_cast<size_t>((y * size + x) * 3)];
      // Six DAC bits to eight, as the monitor shows them.
      p[0] = static_cast<uint8_t>(c.R * 255 / 63);
      p[1] = static_cast<uint8_t>(c.G * 255 / 63);
      p[2] = static_cast<uint8_t>(c.B * 255 / 63);
    }
  if (!front::WritePngRgb(path, rgb.data(), static_cast<int>(size), static_cast<int>(size))) {
    std::fprintf(stderr, "piq-artgen: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--icon") return WriteIcon(argv[2], argv[3]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: piq-artgen DIR | piq-artgen --icon SIZE FILE\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  using namespace artgen;
  if (!Write(dir + "PIQMENU.PCX", EncodePcx(MenuArtwork(), MenuPalette())) ||
      !Write(dir + "PIQ.PCX", EncodePcx(TitlePicture(), TitlePalette()))) {
    std::fprintf(stderr, "piq-artgen: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
