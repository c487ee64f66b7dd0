// The program's pseudo-random generator (quit messages, spray).
#pragma once
#include <cstdint>

void Randomize();                 // seeds from the time of day
void RandomSeed(uint32_t seed);   // fixed seed, for tests
uint16_t Random(uint16_t range);  // uniform 0..range-1; 0 when range is 0
