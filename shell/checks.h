// The start-up hardware checks.
#pragma once
#include <array>
#include <cstdint>

// WindowGranularity lives in display/pages.h.

bool MousePresent();
bool VgaPresent();
bool GetVesaInfo(std::array<uint8_t, 256>& block);
bool GetVesaModeInfo(uint16_t mode, std::array<uint8_t, 256>& block);
// Writes the check lines; false when a check failed and the program must end.
bool CheckHardware();
