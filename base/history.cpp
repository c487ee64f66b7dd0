// The undo history: packing the difference of two images, and the lines of
// steps of the picture slots with their common memory bound.
#include "base/history.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Unchanged bytes between two changed ones that still join them into one
// run: a run's header costs about two bytes, each joined byte one.
constexpr size_t JoinGap = 2;
// XOR bytes alike from which a run stores one byte and a count.
constexpr size_t RepeatMin = 8;
// The image is also seen in blocks of this many bytes (a line of a plane of
// the picture). A block whose changed bytes all have one XOR value and that
// begins this many runs or more is stored as that value and a bit for each
// of its bytes: scattered pixels of one fill cost a few bytes a block
// instead of a piece for every few of them.
constexpr size_t MaskBlock = 64;
constexpr int MaskMinRuns = 4;
// The kinds of piece, in the low two bits of a piece's length varint.
enum PieceKind : uint64_t { kLiteral = 0, kRepeated = 1, kMasked = 2 };

uint8_t* PutVarint(uint8_t* out, uint64_t v) {
  while (v >= 0x80) {
    *out++ = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  *out++ = static_cast<uint8_t>(v);
  return out;
}

bool GetVarint(const std::vector<uint8_t>& in, size_t& pos, uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos >= in.size()) return false;
    const uint8_t b = in[pos++];
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

// The XOR of the two images is scanned eight bytes at a time; it is kept
// with this many zero bytes after its end, so that a scan may read a word
// starting at any byte up to the end and a little past it.
constexpr size_t XorPadding = 40;

uint64_t Load(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// 0x80 in every byte of w that is zero, 0 in the others (no carry crosses
// from one byte into the next).
uint64_t ZeroBytes(uint64_t w) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  return ~(((w & kLow7) + kLow7) | w | kLow7);
}

// The place, 0..7, of the first byte in memory order that has a bit of
// mask (not 0).
size_t FirstByte(uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<size_t>(std::countr_zero(mask)) / 8;
  else
    return static_cast<size_t>(std::countl_zero(mask)) / 8;
}

// One bit for each byte of w in memory order, from the 0x80 bits of its
// bytes (every other bit 0).
#if !defined(__SSE2__)
uint64_t ByteBits(uint64_t high) {
  if constexpr (std::endian::native == std::endian::little) {
    // The eight bits meet in the top byte without a carry.
    return ((high >> 7) * 0x0102040810204080ull) >> 56;
  } else {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= ((high >> (63 - 8 * i)) & 1) << i;
    return bits;
  }
}
#endif

// 0xFF in the bytes of a word, in memory order, whose bits are set in bits.
uint64_t Spread(uint8_t bits) {
  uint64_t w = 0;
  for (int i = 0; i < 8; ++i) {
    const uint64_t byte = (bits >> i) & 1 ? 0xFF : 0;
    w |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (56 - 8 * i);
  }
  return w;
}

// XORs a block of before and after into x and gives the bits of its changed
// bytes (bit i for byte i).
uint64_t XorBlock(const uint8_t* before, const uint8_t* after, uint8_t* x) {
  static_assert(MaskBlock == 64);
  uint64_t same = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 4; ++k) {
    const __m128i w = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(before + 16 * k)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + 16 * k)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x + 16 * k), w);
    same |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, zero)))) << (16 * k);
  }
#else
  for (int k = 0; k < 8; ++k) {
    const uint64_t w = Load(before + 8 * k) ^ Load(after + 8 * k);
    std::memcpy(x + 8 * k, &w, 8);
    same |= ByteBits(ZeroBytes(w)) << (8 * k);
  }
#endif
  return ~same;
}

// Whether the XOR block at x, whose changed bytes have the bits of changed,
// is stored masked; its XOR value when it is.
bool MaskedBlock(const uint8_t* x, uint64_t changed, uint8_t& value) {
  // Most blocks are all unchanged or all changed.
  if (changed == 0 || changed == ~uint64_t{0}) return false;
  if (std::popcount(changed & ~(changed << 1)) < MaskMinRuns) return false;
  constexpr uint64_t kHigh = 0x8080808080808080;
  value = x[std::countr_zero(changed)];
  const uint64_t alike = 0x0101010101010101ull * value;
  for (size_t k = 0; k < MaskBlock / 8; ++k) {
    const uint64_t w = Load(x + 8 * k);
    if ((ZeroBytes(w) | ZeroBytes(w ^ alike)) != kHigh) return false;
  }
  return true;
}

// Cuts the changed runs of an XOR image into literal and repeated pieces,
// written from out on (room for PackedBound bytes).
class Packer {
 public:
  Packer(const uint8_t* xors, uint8_t* out) : x_(xors), start_(out), out_(out) {}

  size_t Size() const { return static_cast<size_t>(out_ - start_); }

  // The changed run first..last (inclusive): its stretches of RepeatMin or
  // more equal XOR bytes are stored repeated, the rest literal. Such a
  // stretch, from its first equal byte to its last, always holds four equal
  // bytes at a multiple of four, so only those places are looked at.
  void Run(size_t first, size_t last) {
    static_assert(RepeatMin == 8);
    size_t literal = first;
    size_t block = (first + 3) & ~size_t{3};
    while (block + 3 <= last) {
      if (!FourAlike(block)) {
        block += 4;
        continue;
      }
      const uint8_t x = x_[block];
      size_t from = block;
      while (from > literal && x_[from - 1] == x) --from;
      size_t to = block + 3;
      const uint64_t all = 0x0101010101010101ull * x;
      while (to + 32 <= last && ((Load(x_ + to + 1) ^ all) | (Load(x_ + to + 9) ^ all) | (Load(x_ + to + 17) ^ all) |
                                 (Load(x_ + to + 25) ^ all)) == 0)
        to += 32;
      while (to + 8 <= last && Load(x_ + to + 1) == all) to += 8;
      while (to < last && x_[to + 1] == x) ++to;
      if (to - from + 1 >= RepeatMin) {
        Literal(literal, from);
        Piece(from, to - from + 1, kRepeated);
        *out_++ = x;
        literal = to + 1;
      }
      block = (to + 4) & ~size_t{3};
    }
    Literal(literal, last + 1);
  }

  // The block at offset as its one XOR value and the bits of its changed
  // bytes (bit i of mask for byte i).
  void Masked(size_t offset, uint8_t value, uint64_t mask) {
    static_assert(MaskBlock == 64);
    Piece(offset, MaskBlock, kMasked);
    *out_++ = value;
    for (int i = 0; i < 8; ++i) *out_++ = static_cast<uint8_t>(mask >> (8 * i));
  }

 private:
  bool FourAlike(size_t i) const {
    uint32_t w;
    std::memcpy(&w, x_ + i, 4);
    return w == (w & 0xFF) * 0x01010101u;
  }

  void Literal(size_t from, size_t to) {
    if (to <= from) return;
    Piece(from, to - from, kLiteral);
    std::memcpy(out_, x_ + from, to - from);
    out_ += to - from;
  }

  void Piece(size_t offset, size_t length, PieceKind kind) {
    out_ = PutVarint(out_, offset - end_);
    out_ = PutVarint(out_, static_cast<uint64_t>(length) * 4 + kind);
    end_ = offset + length;
  }

  const uint8_t* x_;
  uint8_t* start_;
  uint8_t* out_;
  size_t end_ = 0;
};

// The first changed byte from i on; size when there is none.
size_t FirstChanged(const uint8_t* xors, size_t i, size_t size) {
  for (; i < size; i += 8) {
    const uint64_t w = Load(xors + i);
    if (w != 0) return std::min(size, i + FirstByte(w));
  }
  return size;
}

// The end of the changed run that starts at first: its last changed byte
// before JoinGap + 1 unchanged ones (the end of the image counts as
// unchanged bytes).
size_t RunLast(const uint8_t* xors, size_t first) {
  static_assert(JoinGap == 2);
  size_t p = first + 1;
  // Thirty-two changed bytes a step while there is no unchanged one (the
  // test may take a byte above an unchanged one for one, never the other
  // way round).
  constexpr uint64_t kLow = 0x0101010101010101, kHigh = 0x8080808080808080;
  auto any_zero = [](uint64_t w) { return (w - kLow) & ~w & kHigh; };
  while ((any_zero(Load(xors + p)) | any_zero(Load(xors + p + 8)) | any_zero(Load(xors + p + 16)) |
          any_zero(Load(xors + p + 24))) == 0)
    p += 32;
  for (;; p += 8) {
    // Every gap that starts at p .. p + 7 has its first byte in this word.
    const uint64_t zeros = ZeroBytes(Load(xors + p));
    if (zeros == 0) continue;
    const uint64_t gaps = zeros & ZeroBytes(Load(xors + p + 1)) & ZeroBytes(Load(xors + p + 2));
    if (gaps != 0) return p + FirstByte(gaps) - 1;
  }
}

// Walks a packed difference; with apply false it only checks that every
// piece lies inside the image and the packed bytes.
bool Walk(const std::vector<uint8_t>& packed, uint8_t* image, size_t size, bool apply,
          std::vector<ImageSpan>* changed) {
  size_t pos = 0;
  uint64_t offset = 0;
  while (pos < packed.size()) {
    uint64_t gap = 0, header = 0;
    if (!GetVarint(packed, pos, gap) || !GetVarint(packed, pos, header)) return false;
    const uint64_t length = header >> 2;
    const uint64_t kind = header & 3;
    if (kind > kMasked) return false;
    if (gap > size || offset > size - gap) return false;
    offset += gap;
    if (length == 0 || length > size - offset) return false;
    const uint64_t data = kind == kRepeated ? 1 : kind == kMasked ? 1 + (length + 7) / 8 : length;
    if (data > packed.size() - pos) return false;
    if (apply) {
      uint8_t* to = image + offset;
      const uint8_t* from = packed.data() + pos;
      if (kind == kRepeated) {
        const uint8_t x = *from;
        for (uint64_t i = 0; i < length; ++i) to[i] ^= x;
      } else if (kind == kMasked) {
        // Eight bytes a step: each byte of bits spread into a word with
        // the value in the bytes it marks.
        const uint64_t all = 0x0101010101010101ull * from[0];
        uint64_t i = 0;
        for (; i + 8 <= length; i += 8) {
          uint64_t w;
          std::memcpy(&w, to + i, 8);
          w ^= Spread(from[1 + i / 8]) & all;
          std::memcpy(to + i, &w, 8);
        }
        for (; i < length; ++i)
          if ((from[1 + i / 8] >> (i % 8)) & 1) to[i] ^= from[0];
      } else {
        for (uint64_t i = 0; i < length; ++i) to[i] ^= from[i];
      }
      if (changed) {
        if (!changed->empty() && changed->back().Offset + changed->back().Length == offset)
          changed->back().Length += static_cast<uint32_t>(length);
        else
          changed->push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
      }
    }
    pos += data;
    offset += length;
  }
  return true;
}

// The most a difference of size bytes can pack to. A run of changed bytes
// and the more than JoinGap unchanged ones after it take four bytes or
// more, so there are at most size / 4 + 1 runs; a run has one literal piece
// more than it has repeated ones, and a repeated piece covers RepeatMin
// bytes or more. Each piece has two varints of values below 2 size + 2, and
// the bytes stored are at most the image's.
size_t PackedBound(size_t size) {
  static_assert(JoinGap == 2 && RepeatMin == 8);
  size_t varint = 1;
  for (uint64_t v = 2 * static_cast<uint64_t>(size) + 1; v >= 0x80; v >>= 7) ++varint;
  const size_t pieces = size / 4 + 1 + 2 * (size / 8 + 1);
  const size_t masked = size / MaskBlock;
  return size + 2 * varint * (pieces + masked) + 9 * masked;
}

// Packs the difference into the scratch memory and returns its bytes.
std::vector<uint8_t> Pack(const uint8_t* before, const uint8_t* after, size_t size, std::vector<uint8_t>& scratch) {
  // Grown once and kept: the XOR image (every byte written below) and room
  // for the packed bytes behind it.
  const size_t needed = size + XorPadding + PackedBound(size) + size / MaskBlock * 8;
  if (scratch.size() < needed) scratch.resize(needed);
  uint8_t* xors = scratch.data();
  uint8_t* const masks = xors + size + XorPadding + PackedBound(size);
  // The XOR image, and for every block the bits of its changed bytes.
  size_t i = 0;
  for (size_t block = 0; block + MaskBlock <= size; block += MaskBlock, i += MaskBlock) {
    const uint64_t changed = XorBlock(before + i, after + i, xors + i);
    std::memcpy(masks + block / MaskBlock * 8, &changed, 8);
  }
  for (; i + 8 <= size; i += 8) {
    const uint64_t w = Load(before + i) ^ Load(after + i);
    std::memcpy(xors + i, &w, 8);
  }
  for (; i < size; ++i) xors[i] = static_cast<uint8_t>(before[i] ^ after[i]);
  std::memset(xors + size, 0, XorPadding);
  uint8_t* const out = xors + size + XorPadding;
  Packer packer(xors, out);
  // The runs of a stretch between masked blocks end at its end.
  auto stretch = [&](size_t from, size_t end) {
    size_t first = FirstChanged(xors, from, end);
    while (first < end) {
      size_t last = RunLast(xors, first);
      if (last >= end) {
        last = end - 1;
        while (xors[last] == 0) --last;
      }
      packer.Run(first, last);
      first = FirstChanged(xors, last + 1, end);
    }
  };
  size_t from = 0;
  for (size_t block = 0; block + MaskBlock <= size; block += MaskBlock) {
    uint8_t value = 0;
    uint64_t mask = 0;
    std::memcpy(&mask, masks + block / MaskBlock * 8, 8);
    if (!MaskedBlock(xors + block, mask, value)) continue;
    stretch(from, block);
    packer.Masked(block, value, mask);
    from = block + MaskBlock;
  }
  stretch(from, size);
  return std::vector<uint8_t>(out, out + packer.Size());
}

}  // namespace

std::vector<uint8_t> PackDifference(const uint8_t* before, const uint8_t* after, size_t size) {
  std::vector<uint8_t> scratch;
  return Pack(before, after, size, scratch);
}

bool ApplyDifference(const std::vector<uint8_t>& packed, uint8_t* image, size_t size,
                     std::vector<ImageSpan>* changed) {
  // Checked whole before a byte changes: a bad step leaves the image as it was.
  if (!Walk(packed, image, size, false, nullptr)) return false;
  return Walk(packed, image, size, true, changed);
}

PictureHistory::PictureHistory(int slots, size_t memory_limit)
    : lines_(slots > 0 ? static_cast<size_t>(slots) : 0), limit_(memory_limit) {}

bool PictureHistory::Record(int slot, const uint8_t* before, const uint8_t* after, size_t size) {
  if (!Valid(slot)) return false;
  std::vector<uint8_t> packed = Pack(before, after, size, scratch_);
  if (packed.empty()) return false;
  Line& line = lines_[static_cast<size_t>(slot)];
  DropRedo(line);
  Step step;
  step.Packed = std::move(packed);
  step.Serial = ++serial_;
  used_ += step.Cost();
  line.Steps.push_back(std::move(step));
  line.Done = line.Steps.size();
  if (line.Steps.size() > MaxStepsPerSlot) DropOldest(line);
  Trim(&line.Steps.back());
  return true;
}

bool PictureHistory::Undo(int slot, uint8_t* image, size_t size, std::vector<ImageSpan>* changed) {
  if (!Valid(slot)) return false;
  Line& line = lines_[static_cast<size_t>(slot)];
  if (line.Done == 0) return false;
  if (!ApplyDifference(line.Steps[line.Done - 1].Packed, image, size, changed)) return false;
  --line.Done;
  return true;
}

bool PictureHistory::Redo(int slot, uint8_t* image, size_t size, std::vector<ImageSpan>* changed) {
  if (!Valid(slot)) return false;
  Line& line = lines_[static_cast<size_t>(slot)];
  if (line.Done >= line.Steps.size()) return false;
  if (!ApplyDifference(line.Steps[line.Done].Packed, image, size, changed)) return false;
  ++line.Done;
  return true;
}

size_t PictureHistory::UndoCount(int slot) const {
  return Valid(slot) ? lines_[static_cast<size_t>(slot)].Done : 0;
}

size_t PictureHistory::RedoCount(int slot) const {
  if (!Valid(slot)) return 0;
  const Line& line = lines_[static_cast<size_t>(slot)];
  return line.Steps.size() - line.Done;
}

void PictureHistory::SetMemoryLimit(size_t bytes) {
  limit_ = bytes;
  Trim(nullptr);
}

void PictureHistory::Clear() {
  for (Line& line : lines_) {
    line.Steps.clear();
    line.Done = 0;
  }
  used_ = 0;
}

void PictureHistory::DropRedo(Line& line) {
  while (line.Steps.size() > line.Done) {
    used_ -= line.Steps.back().Cost();
    line.Steps.pop_back();
  }
}

// The oldest step of a line. When every step of the line is undone the
// oldest is one to redo, and the later ones cannot be redone without it:
// they all go.
void PictureHistory::DropOldest(Line& line) {
  if (line.Steps.empty()) return;
  if (line.Done == 0) {
    DropRedo(line);
    return;
  }
  used_ -= line.Steps.front().Cost();
  line.Steps.pop_front();
  --line.Done;
}

// Oldest first over all lines until the memory fits; the step just recorded
// (keep) stays even when it alone is over the limit.
void PictureHistory::Trim(const Step* keep) {
  while (used_ > limit_) {
    Line* oldest = nullptr;
    for (Line& line : lines_) {
      if (line.Steps.empty() || &line.Steps.front() == keep) continue;
      if (oldest == nullptr || line.Steps.front().Serial < oldest->Steps.front().Serial) oldest = &line;
    }
    if (oldest == nullptr) return;
    DropOldest(*oldest);
  }
}
