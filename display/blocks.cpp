#include "display/blocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_ports.h"
#include "platform/bus.h"

namespace {

constexpr int32_t WindowEnd = 0x10000;

// Every block carries, in front of its header, the number of bytes it was
// given. The 16-bit allocation can be smaller than the rectangle asked for
// (a size of 65536 or more keeps only its low 16 bits), so the block
// operations read and write only what the allocation holds.
struct BlockPrefix {
  uint32_t Magic;
  uint32_t Capacity;
};
constexpr uint32_t BlockMagic = 0x4B4C4250;  // "PBLK"
static_assert(sizeof(BlockPrefix) == 8);

BlockPrefix* PrefixOf(const ImageBlock* block) {
  return reinterpret_cast<BlockPrefix*>(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(block)) -
                                        sizeof(BlockPrefix));
}


// Byte address of pixel (x, y) of the work page in the window; lines from
// 256 on reach the following pages. May lie outside the window.
int32_t PixelAddress(int16_t x, int16_t y) { return Display().PageOffset + y * 64 + (x >> 2); }
bool InWindow(int32_t a) { return a >= 0 && a < WindowEnd; }

// Columns of the block whose pixels all lie inside its allocation.
int32_t UsableColumns(const ImageBlock* block) {
  const uint32_t capacity = BlockCapacity(block);
  if (capacity < 4 || block->Height == 0) return 0;
  const uint32_t fit = (capacity - 4) / block->Height;
  return static_cast<int32_t>(fit < block->Width ? fit : block->Width);
}

// Writes `columns` block columns of `lines` pixels each, `stride` bytes
// apart in the block, from pixel `plane` of byte `address` on to the right; a
// byte is drawn when (b and opaque) is not 0, and only inside the window.
void WriteColumns(const uint8_t* source, int32_t stride, int32_t columns, int32_t lines, int32_t address,
                  uint8_t plane, uint8_t opaque) {
  pc::Out(SequencerPort, MapMaskIndex);
  for (int32_t c = 0; c < columns; ++c) {
    pc::Out(SequencerData, static_cast<uint8_t>(1 << plane));
    for (int32_t r = 0; r < lines; ++r) {
      const uint8_t b = source[r];
      const int32_t a = address + r * 64;
      if ((b & opaque) != 0 && InWindow(a)) pc::WriteWindow(static_cast<uint16_t>(a), b);
    }
    source += stride;
    if (++plane == 4) {
      plane = 0;
      ++address;
    }
  }
}

// The pixels of one plane on one line of a block are neighbouring bytes of
// the window, so a block goes between the card and memory a plane at a time,
// a line of it as one run. Column c lies in plane (plane + c) mod 4, byte
// address + (plane + c) / 4; the plane of the last column goes last, so the
// card is left as a walk column by column, each top down, leaves it: its
// last access is the last column's last line. Every byte of the block must
// lie inside the window.
template <class Runs>
void ByPlanes(int32_t columns, uint8_t plane, const Runs& runs) {
  const uint8_t last = static_cast<uint8_t>((plane + columns - 1) & 3);
  for (int k = 1; k <= 4; ++k) {
    const auto p = static_cast<uint8_t>((last + k) & 3);
    const int32_t first = (p - plane) & 3;  // the first block column in plane p
    if (first >= columns) continue;
    runs(p, first, (columns - first + 3) / 4);
  }
}

// GetBlock's columns read through the read map, `lines` bytes each, into
// consecutive runs of `target`.
void ReadColumns(uint8_t* target, int32_t columns, int32_t lines, int32_t address, uint8_t plane) {
  ByPlanes(columns, plane, [&](uint8_t p, int32_t first, int32_t count) {
    pc::Out(GraphicsData, p);
    const int32_t from = address + (plane + first) / 4;
    uint8_t bytes[64];
    for (int32_t r = 0; r < lines; ++r) {
      pc::ReadWindowRun(static_cast<uint16_t>(from + r * 64), bytes, static_cast<uint16_t>(count));
      for (int32_t i = 0; i < count; ++i) target[(first + 4 * i) * lines + r] = bytes[i];
    }
  });
}

// PutBlockOpaque's columns, `lines` pixels each, `stride` bytes apart in the
// block, each pixel through the map mask of its plane.
void WriteOpaqueColumns(const uint8_t* source, int32_t stride, int32_t columns, int32_t lines, int32_t address,
                        uint8_t plane) {
  ByPlanes(columns, plane, [&](uint8_t p, int32_t first, int32_t count) {
    MapMask(static_cast<uint8_t>(1 << p));
    const int32_t to = address + (plane + first) / 4;
    uint8_t bytes[64];
    for (int32_t r = 0; r < lines; ++r) {
      for (int32_t i = 0; i < count; ++i) bytes[i] = source[(first + 4 * i) * stride + r];
      pc::WriteWindowRun(static_cast<uint16_t>(to + r * 64), bytes, static_cast<uint16_t>(count));
    }
  });
}

// PutBlock and PutBlockLow: a byte is drawn when (b and opaque) is not 0.
void DrawBlock(int16_t x, int16_t y, const ImageBlock* block, uint8_t opaque) {
  if (block == nullptr) return;
  const int32_t width = UsableColumns(block);
  const int32_t height = block->Height;
  int32_t skip_lines = 0, skip_columns = 0;
  int32_t top = y, left = x;
  if (top < 0) {
    skip_lines = -top;
    top = 0;
  }
  if (static_cast<uint16_t>(top) >= static_cast<uint16_t>(Display().PageLines)) return;
  if (left < 0) {
    skip_columns = -left;
    left = 0;
  }
  if (left >= 256) return;
  int32_t columns = width;
  if (left + width > 256) columns = 256 - left;
  columns -= skip_columns;
  if (columns <= 0) return;
  int32_t lines = height;
  if (top + height > Display().PageLines) lines = Display().PageLines - top;
  lines -= skip_lines;
  if (lines <= 0) return;

  WriteColumns(block->Pixels() + skip_columns * height + skip_lines, height, columns, lines,
               Display().PageOffset + top * 64 + left / 4, static_cast<uint8_t>(left & 3), opaque);
}

}  // namespace

uint32_t BlockBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const uint32_t w = static_cast<uint32_t>(std::abs(x2 - x1)) + 1;
  const uint32_t h = static_cast<uint32_t>(std::abs(y2 - y1)) + 1;
  return w * h;
}

void AllocBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BlockHandle& handle) {
  const uint32_t size = BlockBytes(x1, y1, x2, y2) + 4;
  handle.Size = size;
  // The heap takes 16-bit sizes: only the low 16 bits are allocated. At least
  // the header is always there. The bytes start as 0, so a block that no
  // GetBlock has filled yet is an empty 0 x 0 block and draws nothing.
  uint32_t bytes = size & 0xFFFF;
  if (bytes < 4) bytes = 4;
  uint8_t* raw = new uint8_t[sizeof(BlockPrefix) + bytes]();
  auto* prefix = reinterpret_cast<BlockPrefix*>(raw);
  prefix->Magic = BlockMagic;
  prefix->Capacity = bytes;
  handle.Pointer = reinterpret_cast<ImageBlock*>(raw + sizeof(BlockPrefix));
}

void FreeBlock(BlockHandle& handle) {
  if (handle.Pointer == nullptr) return;
  BlockPrefix* prefix = PrefixOf(handle.Pointer);
  prefix->Magic = 0;
  delete[] reinterpret_cast<uint8_t*>(prefix);
  // A second FreeBlock of the same handle then does nothing.
  handle.Pointer = nullptr;
  handle.Size = 0;
}

uint32_t BlockCapacity(const ImageBlock* block) {
  if (block == nullptr) return 0;
  const BlockPrefix* prefix = PrefixOf(block);
  return prefix->Magic == BlockMagic ? prefix->Capacity : 0;
}

void GetBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ImageBlock* block) {
  const uint32_t capacity = BlockCapacity(block);
  if (capacity < 4) return;
  // Ordered as unsigned numbers: a negative end counts as the larger one and
  // is limited to the last line or column.
  uint16_t top = static_cast<uint16_t>(y1), bottom = static_cast<uint16_t>(y2);
  if (top > bottom) std::swap(top, bottom);
  const uint16_t page_lines = Display().PageLines > 0 ? static_cast<uint16_t>(Display().PageLines) : 0;
  if (page_lines > 0 && bottom >= page_lines) bottom = static_cast<uint16_t>(page_lines - 1);
  if (static_cast<int16_t>(top) < 0) top = 0;
  uint16_t left = static_cast<uint16_t>(x1), right = static_cast<uint16_t>(x2);
  if (left > right) std::swap(left, right);
  if (right >= 256) right = 255;
  if (static_cast<int16_t>(left) < 0) left = 0;
  // A rectangle wholly below the allowed lines or right of column 255 gives
  // an empty block instead of a wrapped-round size.
  int32_t height = page_lines > 0 && bottom >= top ? bottom - top + 1 : 0;
  int32_t width = right >= left ? right - left + 1 : 0;
  // Never more than the allocation holds: whole columns, as many as fit.
  const int32_t room = static_cast<int32_t>(capacity - 4);
  if (height > room) height = room;
  if (height == 0) width = 0;
  else if (width * height > room) width = room / height;
  block->Height = static_cast<uint16_t>(height);
  block->Width = static_cast<uint16_t>(width);

  uint8_t* target = block->Pixels();
  int32_t address = Display().PageOffset + top * 64 + left / 4;
  uint8_t plane = static_cast<uint8_t>(left & 3);
  pc::Out(GraphicsPort, ReadMapIndex);
  if (width > 0 && InWindow(address + (height - 1) * 64 + (plane + width - 1) / 4)) {
    ReadColumns(target, width, height, address, plane);
    return;
  }
  // Part of the block lies past the window: column by column, the bytes
  // outside read as 0.
  for (int32_t c = 0; c < width; ++c) {
    pc::Out(GraphicsPort + 1, plane);
    for (int32_t r = 0; r < height; ++r) {
      const int32_t a = address + r * 64;
      *target++ = InWindow(a) ? pc::ReadWindow(static_cast<uint16_t>(a)) : 0;
    }
    if (++plane == 4) {
      plane = 0;
      ++address;
    }
  }
}

void PutBlock(int16_t x, int16_t y, const ImageBlock* block) { DrawBlock(x, y, block, 0xFF); }

void PutBlockLow(int16_t x, int16_t y, const ImageBlock* block) { DrawBlock(x, y, block, 0x0F); }

void PutIcon(uint8_t x, uint8_t y, const ImageBlock* block) {
  if (block == nullptr) return;
  // Unclipped: only the low bytes of the size count, and a column that runs
  // past line 255 goes on into the next page of the window.
  const int32_t height = block->Height & 0xFF;
  int32_t width = block->Width & 0xFF;
  const int32_t usable = UsableColumns(block);
  if (width > usable) width = usable;
  WriteColumns(block->Pixels(), block->Height, width, height, Display().PageOffset + (y * 256 + x) / 4,
               static_cast<uint8_t>(x & 3), 0xFF);
}

uint8_t GetPixel(uint8_t x, uint8_t y) {
  ReadMap(x & 3);
  return pc::ReadWindow(static_cast<uint16_t>(Display().PageOffset + (y * 256 + x) / 4));
}

// PutPixel, XorPixel and AndPixel take the full 16-bit line, so lines from
// 256 on reach the following pages of the window; an address outside the
// window is not written (it would wrap round to page 0 on the PC).
void PutPixel(int16_t x, int16_t y, uint8_t colour) {
  const int32_t a = PixelAddress(x, y);
  if (!InWindow(a)) return;
  MapMask(static_cast<uint8_t>(1 << (x & 3)));
  pc::WriteWindow(static_cast<uint16_t>(a), colour);
}

void PutRow(int16_t x1, int16_t y, int16_t x2, const uint8_t* pixels) {
  if (x1 >= x2) return;
  const int32_t row = Display().PageOffset + y * 64;
  uint8_t bytes[64];
  // The plane of the last pixel goes last, so its map mask is the one left.
  for (int k = 1; k <= 4; ++k) {
    const int plane = (x2 - 1 + k) & 3;
    const int first = x1 + ((plane - x1) & 3);
    if (first >= x2) continue;
    int32_t a = row + (first >> 2);
    int n = 0;
    const uint8_t* from = pixels + (first - x1);
    if (InWindow(row) && InWindow(row + 63)) {
      for (int x = first; x < x2; x += 4, from += 4) bytes[n++] = *from;
    } else {
      for (int x = first; x < x2; x += 4, from += 4) {
        // A pixel outside the window is not written, as with PutPixel.
        if (!InWindow(row + (x >> 2))) {
          if (n == 0) ++a;
          continue;
        }
        bytes[n++] = *from;
      }
    }
    if (n == 0) continue;
    MapMask(static_cast<uint8_t>(1 << plane));
    pc::WriteWindowRun(static_cast<uint16_t>(a), bytes, static_cast<uint16_t>(n));
  }
}

// GetPage and PutPage go through the page sixteen lines at a time, the four
// planes of them through a buffer of 4 KB: no buffer of a whole page to take
// from the heap and fault in again for every page.
constexpr size_t PagePlaneBytes = 64 * 256;
constexpr size_t PagePieceBytes = 64 * 16;  // of one plane

void GetPage(uint8_t* pixels) {
  uint8_t planes[4 * PagePieceBytes];
  for (size_t at = 0; at < PagePlaneBytes; at += PagePieceBytes) {
    for (uint8_t plane = 0; plane < 4; ++plane) {
      ReadMap(plane);
      pc::ReadWindowRun(static_cast<uint16_t>(Display().PageOffset + at), planes + plane * PagePieceBytes,
                        PagePieceBytes);
    }
    uint8_t* to = pixels + 4 * at;
    for (size_t i = 0; i < PagePieceBytes; ++i) {
      to[4 * i] = planes[i];
      to[4 * i + 1] = planes[PagePieceBytes + i];
      to[4 * i + 2] = planes[2 * PagePieceBytes + i];
      to[4 * i + 3] = planes[3 * PagePieceBytes + i];
    }
  }
}

void PutPage(const uint8_t* pixels) {
  uint8_t plane_bytes[PagePieceBytes];
  for (size_t at = 0; at < PagePlaneBytes; at += PagePieceBytes) {
    const uint8_t* from = pixels + 4 * at;
    for (uint8_t plane = 0; plane < 4; ++plane) {
      for (size_t i = 0; i < PagePieceBytes; ++i) plane_bytes[i] = from[4 * i + plane];
      MapMask(static_cast<uint8_t>(1 << plane));
      pc::WriteWindowRun(static_cast<uint16_t>(Display().PageOffset + at), plane_bytes, PagePieceBytes);
    }
  }
}

namespace {

// Read, change and write back the plane byte of pixel (x, y).
template <class Change>
void ChangePixel(int16_t x, int16_t y, Change change) {
  const int32_t a = PixelAddress(x, y);
  if (!InWindow(a)) return;
  ReadMap(x & 3);
  MapMask(static_cast<uint8_t>(1 << (x & 3)));
  const uint8_t v = pc::ReadWindow(static_cast<uint16_t>(a));
  pc::WriteWindow(static_cast<uint16_t>(a), change(v));
}

}  // namespace

void XorPixel(int16_t x, int16_t y, uint8_t colour) {
  ChangePixel(x, y, [colour](uint8_t v) { return static_cast<uint8_t>(v ^ colour); });
}

void AndPixel(int16_t x, int16_t y, uint8_t colour) {
  ChangePixel(x, y, [colour](uint8_t v) { return static_cast<uint8_t>(v & colour); });
}

void PutBlockOpaque(int16_t x, int16_t y, const ImageBlock* block) {
  if (!block) return;
  const uint8_t* p = block->Pixels();
  const int32_t height = block->Height;
  // The block's columns and lines that lie on the page.
  const int32_t first_column = std::max(0, -x), end_column = std::min<int32_t>(block->Width, 256 - x);
  const int32_t first_line = std::max(0, -y), end_line = std::min<int32_t>(height, Display().PageLines - y);
  if (first_column >= end_column || first_line >= end_line) return;
  const int32_t left = x + first_column;
  const int32_t address = PixelAddress(0, static_cast<int16_t>(y + first_line)) + left / 4;
  if (InWindow(address + (end_line - first_line - 1) * 64 + ((left & 3) + end_column - first_column - 1) / 4)) {
    WriteOpaqueColumns(p + first_column * height + first_line, height, end_column - first_column,
                       end_line - first_line, address, static_cast<uint8_t>(left & 3));
    return;
  }
  // Part of it lies past the window: pixel by pixel, those outside left out.
  for (int c = 0; c < block->Width; ++c) {
    const int px = x + c;
    for (int r = 0; r < block->Height; ++r) {
      const int py = y + r;
      if (px >= 0 && px <= 255 && py >= 0 && py < Display().PageLines)
        PutPixel(static_cast<int16_t>(px), static_cast<int16_t>(py), p[c * block->Height + r]);
    }
  }
}
