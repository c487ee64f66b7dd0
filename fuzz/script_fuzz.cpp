// libFuzzer target: the input is a script text. It parses, or the error
// names a line of the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/common/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  front::Script script;
  std::string error;
  size_t lines = 0;
  for (size_t i = 0; i < size; ++i) lines += text[i] == '\n';
  if (size > 0 && text.back() != '\n') ++lines;
  if (front::ParseScript(text, script, error, "/base")) {
    int last = 0;
    for (const front::Command& c : script.commands) {
      if (c.line <= last || static_cast<size_t>(c.line) > lines) abort();
      last = c.line;
    }
    return 0;
  }
  int number = 0;
  if (std::sscanf(error.c_str(), "line %d (", &number) != 1 || number < 1 || static_cast<size_t>(number) > lines) {
    std::fprintf(stderr, "error names no line of the text: %s\n", error.c_str());
    abort();
  }
  return 0;
}
