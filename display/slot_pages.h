// The store of the eight picture slots: which slot's picture is in page 2,
// each slot's DAC image, and the plane-by-plane copies through main memory
// by which panels/slots.h swaps a slot page with page 2.
#pragma once
#include <array>
#include <cstdint>

#include "display/blocks.h"
#include "display/palette.h"

constexpr int16_t SlotCount = 8;

constexpr int16_t FirstSlotPage = 4;


// Bytes a SavePlanes buffer needs for count bytes of each plane.
constexpr uint32_t PlanesBufferBytes(uint16_t count) { return 2u + 8u * (count / 2u); }

// Copies count bytes (count div 2 words) of each of the four planes from
// window offset `offset` into buffer: the word count, then the runs of planes
// 0..3. Runs are cut short where the window or the buffer ends; the stored
// count says how many words each run holds.
void SavePlanes(uint16_t offset, uint16_t count, ImageBlock* buffer);
// Writes a SavePlanes buffer back into the window at offset, plane by plane.
void RestorePlanes(const ImageBlock* buffer, uint16_t offset);
