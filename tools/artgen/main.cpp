// piq-artgen DIR: writes PIQMENU.PCX and PIQ.PCX into DIR. After a change to
// the art or to a layout header: cmake --build BUILD --target piq-artgen &&
// BUILD/piq-artgen data (the artwork test fails until data/ is regenerated).
#include <cstdio>
#include <string>

#include "tools/artgen/artgen.h"

namespace {
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: piq-artgen DIR\n");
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
