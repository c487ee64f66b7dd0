/*
 * Builds padded, upper-cased and numeric text as new strings, leaving the arguments alone; only
 * the two number helpers at the end change their arguments in place.
 */
#include "base/strings.h"

#include <algorithm>

std::string AddBackslash(const std::string& path) {
  // An empty path gets a backslash too, which turns the current directory into the root.
  if (!path.empty() && path.back() == '\\') return path;
  return path + '\\';
}

std::string IntToStr(int32_t n) { return std::to_string(n); }

std::string UpStr(const std::string& s) {
  std::string r = s;
  // Only a..z: characters above 127 (code page 437 letters) stay as they are.
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string RepeatChar(char c, uint8_t count) { return std::string(count, c); }

std::string PadRight(const std::string& s, uint8_t width, char fill) {
  std::string r = s.substr(0, std::min<size_t>(s.size(), width));
  // The cut above keeps r within width, so this unsigned subtraction cannot wrap.
  r.append(width - r.size(), fill);
  return r;
}

std::string PadLeft(const std::string& s, uint8_t width, char fill) {
  if (s.size() >= width) return s.substr(0, width);
  return std::string(width - s.size(), fill) + s;
}

std::string TwoDigits(uint16_t n) {
  std::string r = std::to_string(n);
  return r.size() < 2 ? "0" + r : r;
}

std::string ZeroPad(uint16_t n, uint8_t width) {
  std::string r = std::to_string(n);
  // Longer numbers stay whole: at width 3, 1234 stays 1234 and 7 gives 007.
  if (r.size() < width) r.insert(0, width - r.size(), '0');
  return r;
}

void Clamp(int16_t& v, int16_t low, int16_t high) {
  if (v < low) v = low;
  else if (v > high) v = high;
}

void Swap(int16_t& a, int16_t& b) {
  const int16_t t = a;
  a = b;
  b = t;
}
