// The undo history of the pictures. A picture is seen here as a flat image
// of bytes (its pixels and its palette, laid out by the caller); each step is
// what changed in that image between two moments, stored as packed runs of
// the changed bytes XORed with their old values, so one step undoes and
// redoes the same way. Every slot keeps its own line of steps; the memory of
// all lines together is bounded and the oldest steps go first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// A stretch of the image that an undo or redo rewrote.
struct ImageSpan {
  uint32_t Offset = 0;
  uint32_t Length = 0;
};

class PictureHistory {
 public:
  static constexpr size_t DefaultMemoryLimit = size_t{64} << 20;  // bytes for all slots together
  static constexpr size_t MaxStepsPerSlot = 4096;
  static constexpr size_t StepOverhead = 64;  // bytes counted for each step beyond its packed runs

  explicit PictureHistory(int slots, size_t memory_limit = DefaultMemoryLimit);

  // Compares the image of slot before and after; when they differ the
  // difference becomes the slot's newest step (the steps that could have
  // been redone are dropped) and true comes back. Both hold size bytes.
  bool Record(int slot, const uint8_t* before, const uint8_t* after, size_t size);
  // Takes the slot's newest step back out of image, which holds the picture
  // as after that step; redo puts the next undone step back in. The spans
  // that changed are appended to changed (when it is not null). False, with
  // image untouched, when there is nothing to undo or redo.
  bool Undo(int slot, uint8_t* image, size_t size, std::vector<ImageSpan>* changed);
  bool Redo(int slot, uint8_t* image, size_t size, std::vector<ImageSpan>* changed);

  size_t UndoCount(int slot) const;
  size_t RedoCount(int slot) const;
  size_t MemoryUsed() const { return used_; }
  size_t MemoryLimit() const { return limit_; }
  // A smaller limit drops the oldest steps at once.
  void SetMemoryLimit(size_t bytes);
  // Forgets every step of every slot.
  void Clear();

 private:
  struct Step {
    std::vector<uint8_t> Packed;
    uint64_t Serial = 0;  // order of recording over all slots
    size_t Cost() const { return Packed.size() + StepOverhead; }
  };
  struct Line {
    std::deque<Step> Steps;
    size_t Done = 0;  // Steps[0..Done) can be undone, the rest redone
  };

  bool Valid(int slot) const { return slot >= 0 && static_cast<size_t>(slot) < lines_.size(); }
  void DropRedo(Line& line);
  void DropOldest(Line& line);
  void Trim(const Step* keep);

  std::vector<Line> lines_;
  size_t limit_;
  size_t used_ = 0;
  uint64_t serial_ = 0;
  std::vector<uint8_t> scratch_;  // the XOR image and the packed bytes of Record
};

// The packed form of one step, open for the tests and the benchmark: pieces
// of [gap to the piece, varint][length x 4 + kind, varint] and then, by
// kind, 0: the XOR bytes; 1: one XOR byte for all length bytes; 2: one XOR
// byte and (length + 7) / 8 bytes of bits, bit i (of byte i / 8, from its
// lowest bit) set for the bytes it changes.
std::vector<uint8_t> PackDifference(const uint8_t* before, const uint8_t* after, size_t size);
// XORs a packed difference into image; false (image partly changed up to
// the fault) if the packed bytes run past image or past their own end.
bool ApplyDifference(const std::vector<uint8_t>& packed, uint8_t* image, size_t size,
                     std::vector<ImageSpan>* changed);
