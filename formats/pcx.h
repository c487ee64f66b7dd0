// The PCX loader: 8 bits per pixel, one plane, run-length encoded, the
// 256-colour palette in the file's last 768 bytes. Pixels go to the work
// page as they stand (value v becomes VRAM byte v); all 256 DAC entries
// are then set from the palette.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dos.h"

inline constexpr uint16_t kPcxHeaderSize = 128;
inline constexpr uint32_t kPcxReadBufferSize = 32768;
inline constexpr uint16_t kPcxPaletteSize = 768;

// The state of one load; the caller provides it.
struct PcxReader {
  uint8_t* ReadBuffer = nullptr;  // kPcxReadBufferSize bytes during the load
  uint16_t ReadPos = 0;           // next byte to take
  uint8_t PcxHeader[kPcxHeaderSize] = {};
  pc::dos::Handle File = -1;
  // Xmax - Xmin + 1 and Ymax - Ymin + 1: up to 65536, so wider than 16 bits.
  int32_t PcxWidth = 0;
  int32_t PcxHeight = 0;
  // Bytes a scan line occupies in the file: the header's bytes per line,
  // or the width when that field is smaller (a writer that left it blank).
  int32_t LineBytes = 0;
  uint32_t BufferFill = 0;        // bytes of ReadBuffer the last fill delivered
  bool Exhausted = false;         // the file has no more bytes to give
};

// Loads `name` onto the work page from (column, line); end_line 0 means the
// picture's own height. Lines from 256 up address the following pages of
// the window. True when it drew a picture; a file it cannot read or does not
// accept, or one whose header is followed by no pixel data, leaves the page
// and the DAC alone and gives false.
bool PcxLoad(const std::string& name, int16_t column, int16_t line, int16_t end_line, PcxReader& reader);

// The steps of a load, in the order PcxLoad runs them.
void PcxFill(PcxReader& reader);
bool PcxNextByte(PcxReader& reader, uint8_t& value);  // false at the end of the file
// True when at least one pixel reached the page.
bool PcxDecode(PcxReader& reader, int16_t column, int16_t line, int16_t end_line);
void PcxPalette(PcxReader& reader);
