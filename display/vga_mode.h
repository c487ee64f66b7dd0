// The tweaked 256 x 256 planar 256-colour mode.
#pragma once
#include <cstdint>

void InitGraphics();
void SetVideoMode(uint8_t mode);
void UnlockCrtc();
