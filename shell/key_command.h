// Keyboard commands of the main loop (Alt+1..Alt+8 switch pictures, Escape
// asks whether to quit) and the quit question.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

extern const std::array<std::string_view, 13> QuitMessages;

// Works on LastKey: Alt+1..Alt+8 select a picture slot; Escape asks the quit
// question and leaves LastKey at 27 only on yes (FFFFh on no).
void KeyCommand();

// The quit question with a freshly chosen message; true for yes. Also asked
// by the quit button of the option panel.
bool AskQuit();

// The program's pseudo-random generator (quit messages, spray).
void Randomize();                 // seeds from the time of day
void RandomSeed(uint32_t seed);   // fixed seed, for tests
uint16_t Random(uint16_t range);  // uniform 0..range-1; 0 when range is 0
