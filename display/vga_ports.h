// The card's register ports, the indices of the plane registers that the
// display code and the tools drawing on the planes program, and the two
// plane selections they all make.
#pragma once
#include <cstdint>

#include "platform/bus.h"

constexpr uint16_t AttributePort = 0x3C0;    // index and data in turn
constexpr uint16_t MiscOutputPort = 0x3C2;   // written; read at 3CCh
constexpr uint16_t SequencerPort = 0x3C4;    // index; the data port follows it
constexpr uint16_t SequencerData = 0x3C5;
constexpr uint16_t DacReadIndex = 0x3C7;
constexpr uint16_t DacWriteIndex = 0x3C8;
constexpr uint16_t DacData = 0x3C9;          // red, green, blue in turn
constexpr uint16_t GraphicsPort = 0x3CE;     // index; the data port follows it
constexpr uint16_t GraphicsData = 0x3CF;
constexpr uint16_t CrtcPort = 0x3D4;
constexpr uint16_t InputStatusPort = 0x3DA;  // bit 3: vertical retrace
constexpr uint8_t MapMaskIndex = 0x02;  // of the sequencer: the planes written
constexpr uint8_t ReadMapIndex = 0x04;  // of the graphics controller: the plane read

// The planes the next writes go to (bit p: plane p), index and value in one
// word.
inline void MapMask(uint8_t planes) { pc::OutW(SequencerPort, static_cast<uint16_t>(MapMaskIndex | planes << 8)); }
// The plane the next reads come from.
inline void ReadMap(uint8_t plane) { pc::OutW(GraphicsPort, static_cast<uint16_t>(ReadMapIndex | plane << 8)); }
