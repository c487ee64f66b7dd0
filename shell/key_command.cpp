// Keyboard commands of the main loop and the quit question.
#include "shell/key_command.h"

#include <string>

#include "display/slots.h"
#include "panels/buttons.h"
#include "platform/dos.h"
#include "shell/keyboard.h"

const std::array<std::string_view, 13> QuitMessages = {
    "RIGHT ON MAN, QUIT!",       "QUIT PIQ+?",
    "LEAVING ALREADY?",          "ABANDONING PIQ+ SO SOON?",
    "REENTER THE REAL WORLD?",   "LEAVING YOUR VIRTUAL FRIEND",
    "SURE DUDE, LEAVE...",       "DON'T LEAVE!!!",
    "LEAVING? WHY? WHATFOR?",    "YOU ARE LEAVING PIQ+!",
    "LIFE WITHOUT PIQ IS DULL!", "LEAVE PIQ, ENTER BOREDOM!",
    "QUIT PIQ AND GROW OLD.",
};

namespace {

uint32_t RandSeed = 0;

}  // namespace

void RandomSeed(uint32_t seed) { RandSeed = seed; }

void Randomize() {
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
  pc::dos::GetTime(hour, minute, second, hundredths);
  RandSeed = ((static_cast<uint32_t>(hour) * 60 + minute) * 60 + second) * 100 + hundredths;
}

uint16_t Random(uint16_t range) {
  // Linear congruential generator; the high bits of the 32-bit state scale
  // uniformly onto 0..range-1.
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(RandSeed) * range) >> 32);
}

bool AskQuit() {
  const uint16_t r = Random(static_cast<uint16_t>(QuitMessages.size()));
  return AskYesNo(1, std::string(QuitMessages[r]), "ARE YOU SURE?");
}

void KeyCommand() {
  // Alt+1 .. Alt+8 on the main keyboard: scan codes 78h..7Fh, character 0.
  if (LastKey >= 0x7800 && LastKey <= 0x7F00) {
    SetWorkPage(static_cast<int16_t>((LastKey - 0x7800) / 256));
    return;
  }
  if (LastKey == 27) {
    // On no the key is forgotten, so the main loop goes on and a second
    // Escape asks again; on yes it stays and ends the loop after this pass.
    if (!AskQuit()) LastKey = 0xFFFF;
  }
}
