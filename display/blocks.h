// Planar pixels of the work page and image blocks (rectangles of pixels in
// main memory, column by column, each column top down).
#pragma once
#include <cstdint>

struct ImageBlock {
  uint16_t Height;
  uint16_t Width;
  // Width x Height pixel bytes follow the header in the same allocation.
  uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(this) + 4; }
  const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(this) + 4; }
};

struct BlockHandle {
  ImageBlock* Pointer = nullptr;
  uint32_t Size = 0;  // bytes allocated: pixel count + 4
};

uint32_t BlockBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void AllocBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BlockHandle& handle);
void FreeBlock(BlockHandle& handle);
// The bytes a block pointer may hold (header included), as AllocBlock gave it.
uint32_t BlockCapacity(const ImageBlock* block);

// A block that frees itself when it goes, so no early return leaks it and
// none is freed twice.
class OwnedBlock {
 public:
  OwnedBlock() = default;
  OwnedBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { AllocBlock(x1, y1, x2, y2, handle_); }
  ~OwnedBlock() { FreeBlock(handle_); }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;

  // A new block for the rectangle in place of the one held.
  void Allocate(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    FreeBlock(handle_);
    AllocBlock(x1, y1, x2, y2, handle_);
  }
  ImageBlock* get() const { return handle_.Pointer; }

 private:
  BlockHandle handle_;
};

void GetBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ImageBlock* block);
void PutBlock(int16_t x, int16_t y, const ImageBlock* block);
void PutBlockLow(int16_t x, int16_t y, const ImageBlock* block);
void PutIcon(uint8_t x, uint8_t y, const ImageBlock* block);

uint8_t GetPixel(uint8_t x, uint8_t y);
void PutPixel(int16_t x, int16_t y, uint8_t colour);
// PutPixel(x1 + i, y, pixels[i]) for x1 + i from x1 to x2 - 1, written plane
// by plane: one map-mask write per plane, and the card left as the last
// PutPixel leaves it. Columns x1..x2 - 1 lie within 0..255.
void PutRow(int16_t x1, int16_t y, int16_t x2, const uint8_t* pixels);
// The 256 x 256 pixels of the work page, line by line, as GetPixel reads
// them, a plane at a time for a stretch of lines (the read map and the
// latches are left as the last read of plane 3 leaves them).
void GetPage(uint8_t* pixels);
// The other way round: the 256 x 256 pixels onto the work page, a plane at
// a time for a stretch of lines (the map mask is left at plane 3).
void PutPage(const uint8_t* pixels);
void XorPixel(int16_t x, int16_t y, uint8_t colour);
void AndPixel(int16_t x, int16_t y, uint8_t colour);

// Puts a saved block back with every byte, zero included: a picture loaded
// from a PCX file may hold pixel value 0, which PutBlock would skip and so
// leave a panel's artwork in the picture. Clipped to the page's lines.
void PutBlockOpaque(int16_t x, int16_t y, const ImageBlock* block);
