#include "base/random.h"

#include "base/state.h"
#include "platform/dos.h"

void RandomSeed(uint32_t seed) { Base().RandSeed = seed; }

void Randomize() {
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
  pc::dos::GetTime(hour, minute, second, hundredths);
  Base().RandSeed = ((static_cast<uint32_t>(hour) * 60 + minute) * 60 + second) * 100 + hundredths;
}

uint16_t Random(uint16_t range) {
  // Linear congruential generator; the high bits of the 32-bit state scale
  // uniformly onto 0..range-1.
  Base().RandSeed = Base().RandSeed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(Base().RandSeed) * range) >> 32);
}
