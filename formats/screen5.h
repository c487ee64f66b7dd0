// MSX screen-5 picture files: ".GE5" (BSAVE header, picture, its 16
// colours), ".SR5" (BSAVE header, picture) with ".PL5" (the eight palettes
// of DAC entries 128..255). The loads and saves are members of TFilewindow
// (panels/file_window.h, panels/picture_files.cpp); this header holds the
// file layout they share.
#pragma once
#include <cstdint>
#include <string>

// Type FEh, start 0000h, end 769Fh, execution 0000h. Written as a constant:
// the end address claims a full VRAM dump although only the picture and,
// for .GE5, its palette follow. Loading never looks at it.
inline constexpr uint8_t BsaveHeader[7] = {0xFE, 0x00, 0x00, 0x9F, 0x76, 0x00, 0x00};
inline constexpr uint16_t kBsaveHeaderSize = 7;

inline constexpr uint16_t kScreen5LineBytes = 128;    // two pixels a byte, the left one high
inline constexpr uint16_t kScreen5Lines = 212;
inline constexpr uint16_t kScreen5PictureBytes = kScreen5LineBytes * kScreen5Lines;  // 27136
inline constexpr uint16_t kScreen5PaletteBytes = 32;  // 16 entries of 2 bytes
inline constexpr uint16_t kPl5Entries = 128;
inline constexpr uint16_t kPl5Bytes = 2 * kPl5Entries;

// Another tool marks its data behind line 211 with this text; such a file is
// shown with 212 lines however long it is.
inline constexpr char kForeignDataMark[] = "Brimtal";

// A palette entry: byte 0 is 0RRR0BBB, byte 1 is 00000GGG, levels 0..7.
// DAC components (0..63) become levels by integer division by 9 and come
// back by multiplication by 9.
void EncodePaletteEntry(uint8_t red, uint8_t green, uint8_t blue, uint8_t entry[2]);
void DecodePaletteEntry(const uint8_t entry[2], uint8_t& red, uint8_t& green, uint8_t& blue);

// The 256 pixels of a picture line from its kScreen5LineBytes bytes, each
// pixel `base` plus its colour number.
void UnpackScreen5Line(const uint8_t* line, uint8_t base, uint8_t* pixels);

// The number of lines a load draws, from the bytes read behind the header
// and the buffer that holds them (at least kScreen5PictureBytes + 7 bytes).
uint16_t Screen5Lines(const uint8_t* buffer, uint16_t bytes_read);
