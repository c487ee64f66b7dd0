// Register tables of the BIOS modes and the BIOS's default colour table.
#pragma once
#include <array>
#include <cstdint>

#include "platform/vga.h"

namespace pc {

// Mode 13h: 320 x 200 in 256 colours, chain-4, 70 Hz.
VgaRegisters Mode13hRegisters();
// Mode 3: 80 x 25 colour text, 70 Hz.
VgaRegisters Mode3Registers();
// The 256 colours the BIOS loads with a mode: the 16 EGA colours, 16 greys,
// a 6 x 6 x 6 colour cube and 8 black entries; 6-bit components.
std::array<std::array<uint8_t, 3>, 256> DefaultDac();

}  // namespace pc
