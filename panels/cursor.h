// The program's own mouse cursor, drawn into video memory over a saved
// background.
#pragma once
#include <cstdint>

#include "display/blocks.h"

constexpr int16_t MenuHeight = 44;
extern const uint8_t ViewTop[3];      // 0, 16, 44
extern const int16_t ViewBottom[3];   // 211, 227, 255

class TCursor {
 public:
  int16_t X = 0, Y = 0;
  int16_t UnderX = 0, UnderY = 0;
  int16_t RawX = 0, RawY = 0;
  BlockHandle Under;
  bool Moved = false;
  bool ButtonsChanged = false;
  bool LeftButton = false;
  bool RightButton = false;
  // Set by every read that finds the right button gone down; cleared only by
  // whoever asks (the main loop, around a tool).
  bool RightPressed = false;
  bool Visible = false;
  uint16_t LastButtons = 0;

  void Init();
  void Done();
  void Poll();
  void Show(bool v);
  void WaitEvent(bool left, bool right);
  void WaitClickOrKey(bool left, bool right);
  void WaitAnyButton(bool left, bool right);
  void WaitButtons(bool left, bool right);
  // The waits the program makes most, by name.
  void WaitRelease() { WaitButtons(false, false); }         // both buttons up
  void WaitMoveOrPress() { WaitEvent(true, true); }         // a move, or either button down
  void WaitPressOrKey() { WaitClickOrKey(true, true); }     // either button down, or a key
  void WaitPress() { WaitAnyButton(true, true); }           // either button down
  void SaveUnder(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void Redraw();
  void ReadButtons();
};

// The run's cursor shown (true) or hidden: what the shapes call around their
// drawing (the drawing layer's ShowCursorHook).
void ShowMouse(bool visible);
// The cursor's waits (WaitClickOrKey, WaitAnyButton, WaitButtons) run the
// panels' WaitRefreshHook after every poll (panels/panel_state.h).
