// The undo history: packing the difference of two images, and the lines of
// steps of the picture slots with their common memory bound.
#include "base/history.h"

#include <cstring>

namespace {

// Unchanged bytes between two changed ones that still join them into one
// run: a run's header costs about two bytes, each joined byte one.
constexpr size_t JoinGap = 2;
// XOR bytes alike from which a run stores one byte and a count.
constexpr size_t RepeatMin = 8;

void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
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

// Whether each of the eight bytes at a differs from its fellow at b.
bool AllDiffer(const uint8_t* a, const uint8_t* b) {
  uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  const uint64_t d = x ^ y;
  // A zero byte of d sets its top bit here (no false alarm from a borrow
  // when no byte is zero).
  constexpr uint64_t kLow = 0x0101010101010101, kHigh = 0x8080808080808080;
  return ((d - kLow) & ~d & kHigh) == 0;
}

class Packer {
 public:
  Packer(const uint8_t* before, const uint8_t* after, std::vector<uint8_t>& out)
      : before_(before), after_(after), out_(out) {}

  // The changed run first..last (inclusive), cut into literal and repeated
  // pieces.
  void Run(size_t first, size_t last) {
    // The runs of equal XOR bytes from `first` on; those of RepeatMin bytes
    // or more are stored repeated. Such a run starts at the first place
    // from which RepeatMin bytes are alike.
    size_t literal = first;
    size_t k = first;
    while (k + RepeatMin - 1 <= last) {
      size_t p = k;
      while (p + RepeatMin - 1 <= last && !EightAlike(p)) ++p;
      if (p + RepeatMin - 1 > last) break;
      const uint8_t x = Xor(p);
      size_t r = p + RepeatMin - 1;
      while (r + 1 <= last && Xor(r + 1) == x) ++r;
      Literal(literal, p);
      Piece(p, r - p + 1, true);
      out_.push_back(x);
      literal = k = r + 1;
    }
    Literal(literal, last + 1);
  }

 private:
  uint8_t Xor(size_t i) const { return static_cast<uint8_t>(before_[i] ^ after_[i]); }
  // The XOR bytes at i .. i + 7 all alike.
  bool EightAlike(size_t i) const {
    static_assert(RepeatMin == 8);
    uint64_t x, y;
    std::memcpy(&x, before_ + i, 8);
    std::memcpy(&y, after_ + i, 8);
    const uint64_t d = x ^ y;
    return d == (d & 0xFF) * 0x0101010101010101;
  }

  void Literal(size_t from, size_t to) {
    if (to <= from) return;
    Piece(from, to - from, false);
    const size_t at = out_.size();
    out_.resize(at + (to - from));
    uint8_t* o = out_.data() + at;
    for (size_t i = from; i < to; ++i) *o++ = Xor(i);
  }

  void Piece(size_t offset, size_t length, bool repeated) {
    PutVarint(out_, offset - end_);
    PutVarint(out_, static_cast<uint64_t>(length) * 2 + (repeated ? 1 : 0));
    end_ = offset + length;
  }

  const uint8_t* before_;
  const uint8_t* after_;
  std::vector<uint8_t>& out_;
  size_t end_ = 0;
};

// Walks a packed difference; with apply false it only checks that every
// piece lies inside the image and the packed bytes.
bool Walk(const std::vector<uint8_t>& packed, uint8_t* image, size_t size, bool apply,
          std::vector<ImageSpan>* changed) {
  size_t pos = 0;
  uint64_t offset = 0;
  while (pos < packed.size()) {
    uint64_t gap = 0, header = 0;
    if (!GetVarint(packed, pos, gap) || !GetVarint(packed, pos, header)) return false;
    const uint64_t length = header >> 1;
    const bool repeated = (header & 1) != 0;
    if (gap > size || offset > size - gap) return false;
    offset += gap;
    if (length == 0 || length > size - offset) return false;
    const uint64_t data = repeated ? 1 : length;
    if (data > packed.size() - pos) return false;
    if (apply) {
      uint8_t* to = image + offset;
      const uint8_t* from = packed.data() + pos;
      if (repeated) {
        const uint8_t x = *from;
        for (uint64_t i = 0; i < length; ++i) to[i] ^= x;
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

}  // namespace

std::vector<uint8_t> PackDifference(const uint8_t* before, const uint8_t* after, size_t size) {
  std::vector<uint8_t> out;
  Packer packer(before, after, out);
  size_t i = 0;
  while (i < size) {
    while (i + 64 <= size && std::memcmp(before + i, after + i, 64) == 0) i += 64;
    if (i >= size) break;
    if (before[i] == after[i]) {
      ++i;
      continue;
    }
    const size_t first = i;
    size_t last = i;
    // Eight bytes at a time while all of them differ.
    while (last + 9 <= size && AllDiffer(before + last + 1, after + last + 1)) last += 8;
    for (size_t j = last + 1; j < size && j - last <= JoinGap + 1; ++j)
      if (before[j] != after[j]) last = j;
    packer.Run(first, last);
    i = last + 1;
  }
  out.shrink_to_fit();
  return out;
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
  std::vector<uint8_t> packed = PackDifference(before, after, size);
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
