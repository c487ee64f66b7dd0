// The shared text and number routines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/strings.h"

namespace {

// The width cuts in PadRight and PadLeft but is only a minimum in ZeroPad. PadLeft also keeps the
// start of a long text, so "12345" at width 4 gives "1234", while ZeroPad(1234, 3) keeps all four
// digits.
TEST(Strings, TextRoutines) {
  const struct {
    const char* what;
    // As std::string, the two are compared by content; as char pointers EXPECT_EQ would compare
    // addresses.
    std::string got, expected;
  } cases[] = {
      {"PadRight short", PadRight("ABC", 8, ' '), "ABC     "},
      {"PadRight long", PadRight("0123456789", 8, ' '), "01234567"},
      {"PadRight exact", PadRight("ABCD", 4, '*'), "ABCD"},
      {"PadRight zero", PadRight("ABC", 0, ' '), ""},
      {"PadRight fill", PadRight("", 3, '.'), "..."},
      {"PadLeft short", PadLeft("12", 4, ' '), "  12"},
      {"PadLeft long", PadLeft("12345", 4, ' '), "1234"},
      {"PadLeft fill", PadLeft("7", 3, '0'), "007"},
      {"TwoDigits 0", TwoDigits(0), "00"},
      {"TwoDigits 7", TwoDigits(7), "07"},
      {"TwoDigits 12", TwoDigits(12), "12"},
      {"TwoDigits 123", TwoDigits(123), "123"},
      {"TwoDigits -1", TwoDigits(static_cast<uint16_t>(-1)), "65535"},
      {"ZeroPad 5,3", ZeroPad(5, 3), "005"},
      {"ZeroPad 1234,3", ZeroPad(1234, 3), "1234"},
      {"ZeroPad 0,0", ZeroPad(0, 0), "0"},
      {"ZeroPad -1", ZeroPad(static_cast<uint16_t>(-1), 3), "65535"},
      {"IntToStr 0", IntToStr(0), "0"},
      {"IntToStr -42", IntToStr(-42), "-42"},
      {"IntToStr min", IntToStr(INT32_MIN), "-2147483648"},
      {"IntToStr max", IntToStr(INT32_MAX), "2147483647"},
      {"UpStr", UpStr("/debug"), "/DEBUG"},
      {"UpStr mixed", UpStr("aZ09[]{}-_:x"), "AZ09[]{}-_:X"},
      {"UpStr high", UpStr("\x84\xE1\x94z"), "\x84\xE1\x94Z"},
      {"RepeatChar 0", RepeatChar('-', 0), ""},
      {"RepeatChar 79", RepeatChar('-', 79), std::string(79, '-')},
      {"AddBackslash root", AddBackslash("C:\\"), "C:\\"},
      {"AddBackslash dir", AddBackslash("C:\\PICS"), "C:\\PICS\\"},
      {"AddBackslash empty", AddBackslash(""), "\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// The rows with low above high pin the order inside Clamp: low is tested first, and high only if
// that fails. So 5 in 10..0 becomes 10 and is not then cut to 0, while 20 passes the low test and
// drops to 0.
TEST(Strings, ClampAndSwap) {
  const struct {
    int16_t v, low, high, expected;
  } cases[] = {
      {300, 0, 255, 255}, {-1, 0, 255, 0}, {128, 0, 255, 128}, {0, 0, 255, 0}, {255, 0, 255, 255},
      {-32768, -5, 5, -5}, {5, 10, 0, 10},  // low above high: a value below low becomes low
      {20, 10, 0, 0},                       // and one above both becomes high
  };
  for (const auto& c : cases) {
    // Clamp changes its argument in place, so it gets a copy; c.v keeps the input for the failure
    // message.
    int16_t v = c.v;
    Clamp(v, c.low, c.high);
    EXPECT_EQ(v, c.expected) << c.v << " in " << c.low << ".." << c.high;
  }
  int16_t a = -3, b = 700;
  Swap(a, b);
  // Checking both variables catches a swap that loses one value by overwriting it first.
  EXPECT_EQ(a, 700);
  EXPECT_EQ(b, -3);
}

}  // namespace
