#include "display/palette.h"

#include "display/vga_ports.h"
#include "platform/bus.h"

namespace {
}  // namespace

// The DAC steps its index by itself after every third component; the block
// transfers rely on that.

void SetDacColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::Out(DacWriteIndex, index);
  pc::Out(DacData, red);
  pc::Out(DacData, green);
  pc::Out(DacData, blue);
}

void GetDacColor(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  pc::Out(DacReadIndex, index);
  red = pc::In(DacData);
  green = pc::In(DacData);
  blue = pc::In(DacData);
}

void ReadDacBlock(DacBlock& block) {
  pc::Out(DacReadIndex, 0);
  for (uint8_t& b : block) b = pc::In(DacData);
}

void WriteDacBlock(const DacBlock& block) {
  pc::Out(DacWriteIndex, 0);
  for (uint8_t b : block) pc::Out(DacData, b);
}
