// The window front end's host settings, read from environment variables
// (the command line belongs to the program): PIQ_SCALE, PIQ_FULLSCREEN and
// PIQ_ASPECT. Kept apart from SDL so that it can be tested.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "frontends/common/view.h"

namespace front {

struct WindowSettings {
  int scale = 3;            // PIQ_SCALE: window size in multiples of 256, 1..16
  bool scale_given = false; // PIQ_SCALE was set to a usable value; otherwise the
                            // window takes the largest scale the display holds
  bool fullscreen = false;  // PIQ_FULLSCREEN: 0 or 1
  Aspect aspect{1, 1};      // PIQ_ASPECT: 1:1 or 4:3
};

// Reads the settings through `lookup` (a variable's value, or null when it
// is not set). A value that cannot be used keeps the default, and one line
// for it, naming the variable, the value and what is used instead, goes to
// `warnings`.
WindowSettings ReadWindowSettings(const std::function<const char*(const char*)>& lookup,
                                  std::vector<std::string>& warnings);

// The same from the process's environment, the warnings on stderr.
WindowSettings WindowSettingsFromEnvironment();

}  // namespace front
