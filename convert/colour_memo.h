// Work done once per distinct colour of a picture instead of once per
// pixel: a memo of the last 4096 colours asked, each slot chosen by the
// colour's bits (pictures of few colours, an indexed picture has at most
// 256, hit it nearly always; the answer is the function's either way), and
// the histogram of a picture's colour keys.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace conv {

// Every bit of a colour's key stirred into every bit of the result, so that
// colours in steps (a ramp, a table of even spacing) spread over the slots
// of a table numbered by the result's low bits.
inline uint32_t MixColourKey(uint32_t k) {
  k ^= k >> 16;
  k *= 0x7FEB352Du;
  k ^= k >> 15;
  k *= 0x846CA68Bu;
  return k ^ (k >> 16);
}

template <class Value>
class ColourMemo {
 public:
  ColourMemo() : slots_(std::make_unique<Slot[]>(kSlots)) {}

  // compute(rgb) for the colour at rgb, from the table when it was asked.
  template <class Compute>
  Value Get(const uint8_t* rgb, Compute&& compute) {
    const uint32_t key = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    Slot& s = slots_[MixColourKey(key) & (kSlots - 1)];
    if (s.key != key) {
      s.key = key;
      s.value = compute(rgb);
    }
    return s.value;
  }

 private:
  static constexpr int kBits = 12;
  static constexpr uint32_t kSlots = 1u << kBits;
  struct Slot {
    uint32_t key = 0xFFFFFFFF;  // no colour: colours have 24 bits
    Value value{};
  };
  std::unique_ptr<Slot[]> slots_;
};

// The distinct values of `keys` (colour keys below 0xFFFFFFFF) in ascending
// order, each with the number of times it occurs: a histogram, counted in
// a table of 4096 slots, a slot per key by its bits; a key whose slot
// another holds goes to a list of its own. The table's keys and the list,
// sorted and merged, are the answer.
struct KeyCount {
  uint32_t key, count;
};
std::vector<KeyCount> CountColourKeys(const std::vector<uint32_t>& keys);

}  // namespace conv
