// Screen-5 files whole in memory, by the rules of the file window's loads
// and saves (formats/screen5.h): for the converter, which reads and writes
// them without a machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Screen5Image {
  uint16_t lines = 212;         // 212 or 256
  std::vector<uint8_t> pixels;  // colour numbers 0..15, 256 a line
  uint8_t palette[32] = {};     // 16 entries of 2 bytes, as in the file
  bool has_palette = false;
};

// The most the file window reads behind the header.
inline constexpr size_t kScreen5ReadLimit = 65501;
// In a dump of video memory the palette lies at 7680h, at the start of
// line 237.
inline constexpr size_t kVramPaletteOffset = 0x7680;

enum class Screen5Status {
  kOk,
  kTruncated,  // fewer bytes than 212 lines, and no header saying the file is complete
};

// Reads a .GE5/.SC5/.SR5 file. The lines are those the file window shows
// (Screen5Lines); bytes the file does not hold read as colour 0. The
// palette is the one at 7680h when the file reaches it, else the 32 bytes
// behind 212 lines when they are there (the layout Piq+ writes), else none.
Screen5Status ReadScreen5Image(const uint8_t* file, size_t size, Screen5Image& image);

// A file of the picture. With the palette and 212 lines: as Piq+ saves a
// .GE5 (27175 bytes); with the palette and 256 lines: the dump of 0000h..
// 769Fh (30375 bytes), lines 0..236 and the palette at 7680h, where lines
// 237..255 have no room; without the palette: the pixels of 212 lines
// (27143 bytes, as Piq+ saves a .SR5) or of 256 lines (32775 bytes).
std::vector<uint8_t> WriteScreen5Image(const Screen5Image& image, bool with_palette);

// A .PL5 file: 256 bytes, eight palettes of 16 entries. Reading takes the
// first palette; false when the file holds fewer than 256 bytes.
bool ReadPl5(const uint8_t* file, size_t size, uint8_t palette[32]);
// The palette in all eight places, so the picture shows in it whichever
// palette of the colour window is chosen.
std::vector<uint8_t> WritePl5(const uint8_t palette[32]);
