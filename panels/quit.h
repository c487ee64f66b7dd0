// The quit question, asked by Escape in the main loop and by the quit
// button of the option panel.
#pragma once
#include <array>
#include <string_view>

extern const std::array<std::string_view, 13> QuitMessages;

// The quit question with a freshly chosen message; true for yes.
bool AskQuit();
