// Shared text and number routines. Strings are at most 255 characters.
#pragma once
#include <cstdint>
#include <string>

std::string AddBackslash(const std::string& path);
std::string IntToStr(int32_t n);
std::string UpStr(const std::string& s);
std::string RepeatChar(char c, uint8_t count);
std::string PadRight(const std::string& s, uint8_t width, char fill);
// Text longer than width keeps its first characters: abcd at width 3 gives abc.
std::string PadLeft(const std::string& s, uint8_t width, char fill);
// Pads to at least two digits: 7 gives 07, while 123 stays 123.
std::string TwoDigits(uint16_t n);
std::string ZeroPad(uint16_t n, uint8_t width);
void Clamp(int16_t& v, int16_t low, int16_t high);
void Swap(int16_t& a, int16_t& b);
