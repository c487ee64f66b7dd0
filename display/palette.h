// The DAC and the MSX level rule (level x 9 <-> component div 9).
#pragma once
#include <array>
#include <cstdint>

using DacBlock = std::array<uint8_t, 768>;

void SetDacColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void GetDacColor(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void ReadDacBlock(DacBlock& block);
void WriteDacBlock(const DacBlock& block);

constexpr uint8_t LevelToDac(uint8_t level) { return static_cast<uint8_t>(level * 9); }
constexpr uint8_t DacToLevel(uint8_t component) { return static_cast<uint8_t>(component / 9); }
