// The keyboard unit: every key as one 16-bit code.
#pragma once
#include <cstdint>


uint16_t ReadKeyExt();
bool KeyWaiting();
bool KeyPoll();
void FlushKeys();
void KeyboardInit();  // LastKey := FFFFh, FlushKeys
