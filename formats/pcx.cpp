#include "formats/pcx.h"

#include <cstring>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/plane_lines.h"
#include "formats/byte_runs.h"

namespace dos = pc::dos;

namespace {

uint16_t Word(const uint8_t* header, int at) {
  return static_cast<uint16_t>(header[at] | (header[at + 1] << 8));
}

// Header fields (little-endian words).
constexpr int kEncoding = 2;       // 1: run-length
constexpr int kBitsPerPixel = 3;   // per plane
constexpr int kXmin = 4, kYmin = 6, kXmax = 8, kYmax = 10;
constexpr int kPlanes = 65;
constexpr int kBytesPerLine = 66;  // per plane, even in the files most writers make

// The lines of the CPU window from the work page down: a line past them
// would wrap round to the first page of the window, over the artwork.
int32_t WindowLines() { return (0x10000 - static_cast<int32_t>(Display().PageOffset)) / 64; }

}  // namespace

void PcxFill(PcxReader& reader) {
  const int32_t got = dos::Read(reader.File, reader.ReadBuffer, kPcxReadBufferSize);
  reader.BufferFill = got > 0 ? static_cast<uint32_t>(got) : 0;
  reader.ReadPos = 0;
  reader.Exhausted = reader.BufferFill == 0;
}

bool PcxNextByte(PcxReader& reader, uint8_t& value) {
  if (reader.ReadPos >= reader.BufferFill) {
    reader.Exhausted = true;
    return false;
  }
  value = reader.ReadBuffer[reader.ReadPos];
  if (++reader.ReadPos == kPcxReadBufferSize) PcxFill(reader);
  return true;
}

bool PcxDecode(PcxReader& reader, int16_t column, int16_t line, int16_t end_line) {
  int32_t x = column;
  int32_t y = line;
  int32_t end = end_line == 0 ? reader.PcxHeight : end_line;
  if (end > WindowLines()) end = WindowLines();
  const int32_t last = static_cast<int32_t>(line) + reader.PcxHeight;  // one past the picture
  const int32_t line_bytes = reader.LineBytes;
  const int32_t width = reader.PcxWidth < 256 ? reader.PcxWidth : 256;  // columns that reach the page
  bool drew = false;

  // The line being decoded waits in `row`; when it is done or the data ends
  // it joins the lines held in plane buffers, which go to the page plane by
  // plane: the same pixels as one by one, in far fewer accesses. Its drawn
  // pixels are the columns from where it started (0, or the first line's
  // column) up to where the decode has got, within the width, if the line
  // is one the picture may reach.
  PlaneLines lines;
  uint8_t row[256];
  int32_t start = x;
  bool line_drawn = y >= 0 && y < end && y < last;
  auto flush = [&] {
    const int32_t first = start < 0 ? 0 : start, next = x < width ? x : width;
    if (!line_drawn || first >= next) return;
    lines.Put(static_cast<int16_t>(first), static_cast<int16_t>(y), static_cast<int16_t>(next), row + first);
    drew = true;
  };
  auto next_line = [&] {
    flush();
    x = start = 0;
    ++y;
    line_drawn = y >= 0 && y < end && y < last;
  };

  // A run may carry on from one line into the next. The bytes of a line
  // past the width are the writer's padding: counted, never drawn, so the
  // next line starts at column 0 and the picture does not shear. A run that
  // goes on past the picture's last line draws nothing there.
  auto pixel = [&](uint8_t v) {
    if (static_cast<uint32_t>(x) < static_cast<uint32_t>(width)) row[x] = v;
    if (++x >= line_bytes) next_line();
  };
  auto run = [&](uint8_t v, int32_t n) {
    while (n > 0) {
      // The part of the run on this line (at least one pixel: a line that
      // starts right of its end takes one and ends).
      int32_t k = line_bytes - x;
      if (k < 1) k = 1;
      if (k > n) k = n;
      const int32_t from = x < 0 ? 0 : x, to = x + k < width ? x + k : width;
      if (from < to) SetBytes(row + from, v, static_cast<size_t>(to - from));
      x += k;
      n -= k;
      if (x >= line_bytes) next_line();
    }
  };
  // PcxNextByte, with the position kept here, while the byte is not the
  // buffer's last (the one that makes it fill the buffer again).
  const uint8_t* const buffer = reader.ReadBuffer;
  uint32_t pos = reader.ReadPos;
  auto next_byte = [&](uint8_t& v) {
    if (pos + 1u < reader.BufferFill) {
      v = buffer[pos++];
      return true;
    }
    reader.ReadPos = static_cast<uint16_t>(pos);
    const bool got = PcxNextByte(reader, v);
    pos = reader.ReadPos;
    return got;
  };

  while (y < end && y < last) {
    // Single pixels, as many as follow each other up to the line's end and
    // short of the buffer's last byte, found eight at a time; those of the
    // drawn columns copied at once. Most of a detailed picture.
    if (pos + 1u < reader.BufferFill && buffer[pos] < 0xC0) {
      const uint32_t room = x < line_bytes ? static_cast<uint32_t>(line_bytes - x) : 1u;
      const uint32_t left = reader.BufferFill - 1 - pos;
      const int32_t n = static_cast<int32_t>(SinglePixelBytes(buffer + pos, room < left ? room : left));
      const int32_t from = x < 0 ? 0 : x, to = x + n < width ? x + n : width;
      if (from < to) CopyBytes(row + from, buffer + pos + (from - x), static_cast<size_t>(to - from));
      pos += static_cast<uint32_t>(n);
      x += n;
      if (x >= line_bytes) next_line();
      continue;
    }
    uint8_t b;
    if (!next_byte(b)) break;
    if (b >= 0xC0) {
      uint8_t v;
      if (!next_byte(v)) break;
      if (b == 0xC1) pixel(v);
      else run(v, b & 0x3F);
    } else {
      pixel(b);
    }
  }
  reader.ReadPos = static_cast<uint16_t>(pos);
  flush();
  lines.Write();
  return drew;
}

void PcxPalette(PcxReader& reader) {
  // Taken whole before anything is set: a palette cut short changes nothing.
  uint8_t palette[kPcxPaletteSize];
  for (uint8_t& c : palette) {
    if (!PcxNextByte(reader, c)) return;
  }
  for (int i = 0; i < 256; ++i) {
    SetDacColor(static_cast<uint8_t>(i), palette[3 * i] >> 2, palette[3 * i + 1] >> 2, palette[3 * i + 2] >> 2);
  }
}

bool PcxLoad(const std::string& name, int16_t column, int16_t line, int16_t end_line, PcxReader& reader) {
  reader.File = dos::Open(name, dos::OpenMode::Read);
  if (reader.File < 0) return false;
  uint8_t* const buffer = new uint8_t[kPcxReadBufferSize];
  reader.ReadBuffer = buffer;
  reader.ReadPos = 0;
  reader.BufferFill = 0;
  reader.Exhausted = false;

  const uint8_t* h = reader.PcxHeader;
  const bool header_read = dos::Read(reader.File, reader.PcxHeader, kPcxHeaderSize) == kPcxHeaderSize;
  const int32_t size = dos::FileSize(reader.File);
  if (header_read) {
    reader.PcxWidth = static_cast<int32_t>(Word(h, kXmax)) - Word(h, kXmin) + 1;
    reader.PcxHeight = static_cast<int32_t>(Word(h, kYmax)) - Word(h, kYmin) + 1;
    reader.LineBytes = Word(h, kBytesPerLine) < reader.PcxWidth ? reader.PcxWidth : Word(h, kBytesPerLine);
  }
  // Only single-plane 8-bit run-length pictures of a real size are drawn;
  // anything else would come out as noise in the interface colours.
  const bool accepted = header_read && h[kEncoding] == 1 && h[kBitsPerPixel] == 8 && h[kPlanes] <= 1 &&
                        reader.PcxWidth >= 1 && reader.PcxHeight >= 1;
  bool drew = false;
  if (accepted) {
    PcxFill(reader);
    drew = PcxDecode(reader, column, line, end_line);
    // The palette is the last 768 bytes; a file too short to hold one
    // behind its header keeps the colours as they are.
    if (drew && size >= kPcxHeaderSize + kPcxPaletteSize && dos::Seek(reader.File, static_cast<uint32_t>(size - kPcxPaletteSize))) {
      PcxFill(reader);
      PcxPalette(reader);
    }
  }
  reader.ReadBuffer = nullptr;
  delete[] buffer;
  dos::Close(reader.File);
  reader.File = -1;
  return drew;
}
