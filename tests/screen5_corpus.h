// Screen-5 picture files for the loader tests: a header and a picture of any
// length, palette files of any length, and the lengths worth trying (around
// the header, the palette, the 212- and 256-line pictures, the buffer).
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "formats/screen5.h"

namespace screen5_corpus {

using Bytes = std::vector<uint8_t>;

// A header (any header: the loaders skip it) and `count` bytes of picture,
// then whatever pattern fills the rest.
inline Bytes Screen5File(size_t count, uint32_t seed) {
  Bytes f(BsaveHeader, BsaveHeader + kBsaveHeaderSize);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < count; ++i) f.push_back(static_cast<uint8_t>(i < 27136 ? (i * 37) ^ (i >> 7) : rng()));
  return f;
}

inline Bytes Pl5(size_t count) {
  Bytes f;
  for (size_t i = 0; i < count; ++i) f.push_back(static_cast<uint8_t>(i * 53 + 7));
  return f;
}

// Whole file lengths, header included.
inline constexpr size_t kFileLengths[] = {0,     1,     6,     7,     8,     38,    39,    40,    27142,
                                          27143, 27144, 27174, 27175, 27176, 27399, 27400, 27401, 30375,
                                          32775, 33030, 33031, 33032, 65507, 65508, 65509, 65510, 70000};

// The file of length `length` (header included; shorter than the header,
// a header cut short).
inline Bytes FileOfLength(size_t length, uint32_t seed) {
  return length < kBsaveHeaderSize ? Bytes(BsaveHeader, BsaveHeader + length)
                                   : Screen5File(length - kBsaveHeaderSize, seed);
}

// Picture lengths (behind the header) for files with the foreign-data mark.
inline constexpr size_t kMarkLengths[] = {27136 + 6, 27136 + 7, 27400, 30368, 33023, 40000, 65501, 70000};

}  // namespace screen5_corpus
