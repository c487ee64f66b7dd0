// The eight picture slots: the picture being edited is always in page 2,
// the others in pages 4..11 (slot s in page s + 4), each with a full DAC
// image of its own. Alt+1..Alt+8 swap page 2 with a slot.
#pragma once
#include <array>
#include <cstdint>

#include "display/blocks.h"
#include "display/palette.h"

constexpr int16_t SlotCount = 8;
constexpr int16_t FirstSlotPage = 4;

extern int16_t PictureSlot;                             // the slot whose picture is in page 2
extern std::array<DacBlock, SlotCount> PicturePalettes;  // the DAC image of each slot

// Bytes a SavePlanes buffer needs for count bytes of each plane.
constexpr uint32_t PlanesBufferBytes(uint16_t count) { return 2u + 8u * (count / 2u); }

// Copies count bytes (count div 2 words) of each of the four planes from
// window offset `offset` into buffer: the word count, then the runs of planes
// 0..3. Runs are cut short where the window or the buffer ends; the stored
// count says how many words each run holds.
void SavePlanes(uint16_t offset, uint16_t count, ImageBlock* buffer);
// Writes a SavePlanes buffer back into the window at offset, plane by plane.
void RestorePlanes(const ImageBlock* buffer, uint16_t offset);

// Swaps the picture in page 2, and the DAC, with those of slot 0..7; the
// slot's own number swaps the picture out and back in. Other numbers do
// nothing.
void SetWorkPage(int16_t slot);
