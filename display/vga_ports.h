// The card's register ports and the indices of the plane registers that the
// display code and the tools drawing on the planes program.
#pragma once
#include <cstdint>

constexpr uint16_t SequencerPort = 0x3C4;
constexpr uint16_t GraphicsPort = 0x3CE;
constexpr uint16_t CrtcPort = 0x3D4;
constexpr uint8_t MapMaskIndex = 0x02;  // of the sequencer: the planes written
constexpr uint8_t ReadMapIndex = 0x04;  // of the graphics controller: the plane read
