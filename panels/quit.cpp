// The quit question and its messages.
#include "panels/quit.h"

#include <string>

#include "base/random.h"
#include "panels/dialog.h"

// The count 13 also stands in the extern declaration in quit.h, so both change together; a count
// above the number of strings leaves empty messages at the end.
const std::array<std::string_view, 13> QuitMessages = {
    "RIGHT ON MAN, QUIT!",       "QUIT PIQ+?",
    "LEAVING ALREADY?",          "ABANDONING PIQ+ SO SOON?",
    "REENTER THE REAL WORLD?",   "LEAVING YOUR VIRTUAL FRIEND",
    "SURE DUDE, LEAVE...",       "DON'T LEAVE!!!",
    "LEAVING? WHY? WHATFOR?",    "YOU ARE LEAVING PIQ+!",
    "LIFE WITHOUT PIQ IS DULL!", "LEAVE PIQ, ENTER BOREDOM!",
    "QUIT PIQ AND GROW OLD.",
};

bool AskQuit() {
  // The bound follows the array's size; r indexes QuitMessages unchecked, so it must stay within
  // 0..12.
  const uint16_t r = Random(static_cast<uint16_t>(QuitMessages.size()));
  return AskYesNo(1, std::string(QuitMessages[r]), "ARE YOU SURE?");
}
