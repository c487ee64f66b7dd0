// Byte runs of the PCX decodes. Copies and fills of a few bytes: most spans
// of a detailed picture are a handful of bytes, for which a call to memcpy
// or memset costs more than the bytes. Up to 16 bytes go as two fixed-size
// moves that may overlap, never past the span.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + n - 2, from + n - 2, 2);
  } else if (n == 1) {
    to[0] = from[0];
  }
}

inline void SetBytes(uint8_t* to, uint8_t value, size_t n) {
  const uint64_t v = value * uint64_t{0x0101010101010101};
  if (n > 16) {
    // A run's part of a line is at most 63 bytes: a few moves of 16, the
    // last one overlapping, beat the string store a memset becomes.
    const uint64_t block[2] = {v, v};
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, block, 16);
    std::memcpy(to + n - 16, block, 16);
    return;
  }
  if (n >= 8) {
    std::memcpy(to, &v, 8);
    std::memcpy(to + n - 8, &v, 8);
  } else if (n >= 4) {
    std::memcpy(to, &v, 4);
    std::memcpy(to + n - 4, &v, 4);
  } else if (n >= 2) {
    std::memcpy(to, &v, 2);
    std::memcpy(to + n - 2, &v, 2);
  } else if (n == 1) {
    to[0] = value;
  }
}

// How many of the n bytes from p are below C0h (single pixels of a PCX
// line, not the count byte of a run), looked at eight at a time: a byte
// is C0h or more when its top two bits are set.
inline size_t SinglePixelBytes(const uint8_t* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    const uint64_t runs = w & (w << 1) & 0x8080808080808080u;
    if (runs != 0) return i + static_cast<size_t>(__builtin_ctzll(runs)) / 8;
  }
  while (i < n && p[i] < 0xC0) ++i;
  return i;
}
