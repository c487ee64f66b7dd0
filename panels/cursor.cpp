// The program's own mouse cursor. The driver gives only motion counters and
// button bits; position, limits, grid snapping and drawing are done here.
#include "panels/cursor.h"

#include <algorithm>

#include "base/keyboard.h"
#include "base/state.h"
#include "base/strings.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/panel_state.h"
#include "platform/bus.h"

const uint8_t ViewTop[3] = {0, 16, 44};
const int16_t ViewBottom[3] = {211, 227, 255};

namespace {

// MenuState is 0..2 whenever the cursor runs; anything else is read as 0 so
// the view tables are never indexed past their end.
int MenuIndex() { return (Base().MenuState >= 0 && Base().MenuState <= 2) ? Base().MenuState : 0; }

// Adds a motion count without 16-bit wrap-around: a huge count in one read
// must push the cursor to the edge it moves towards, not to the other one.
int16_t AddMotion(int16_t value, int16_t count) {
  int32_t sum = static_cast<int32_t>(value) + count;
  return static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
}
}  // namespace

void ShowMouse(bool visible) { Panels().Mouse.Show(visible); }

void TCursor::Init() {
  X = Y = RawX = RawY = 128;
  UnderX = UnderY = 0;
  AllocBlock(0, 0, 8, 8, Under);  // 9 x 9: room for any clipped 8 x 8 save
  GetBlock(0, 0, 8, 8, Under.Pointer);
}

void TCursor::Done() { FreeBlock(Under); }

void TCursor::ReadButtons() {
  pc::Regs r;
  r.ax = 0x0003;
  pc::Interrupt(0x33, r);
  if (r.bx == LastButtons) {
    ButtonsChanged = false;
    return;
  }
  // A change of any other bit (a middle button) counts as a change but
  // moves neither button field.
  ButtonsChanged = true;
  Moved = true;
  LastButtons = r.bx;
  LeftButton = (r.bx & 1) != 0;
  const bool right = (r.bx & 2) != 0;
  if (right && !RightButton) RightPressed = true;
  RightButton = right;
}

void TCursor::Poll() {
  pc::Regs r;
  r.ax = 0x000B;
  pc::Interrupt(0x33, r);
  const int16_t dx = static_cast<int16_t>(r.cx);
  const int16_t dy = static_cast<int16_t>(r.dx);
  if (dx == 0 && dy == 0) {
    Moved = false;
  } else {
    RawX = AddMotion(RawX, dx);
    RawY = AddMotion(RawY, dy);
    Moved = true;
  }
  ReadButtons();
  // Clamping the raw position loses motion beyond the edges.
  const int m = MenuIndex();
  Clamp(RawX, 0, 255);
  Clamp(RawY, ViewTop[m], static_cast<int16_t>(ViewBottom[m] + MenuHeight));
  if (Base().MenuState == 0) {
    // The raw position keeps its unsnapped value, so small motions add up.
    X = static_cast<int16_t>((RawX / (Panels().GridX + 1)) * (Panels().GridX + 1));
    Y = static_cast<int16_t>((RawY / (Panels().GridY + 1)) * (Panels().GridY + 1));
  } else {
    X = RawX;
    Y = RawY;
  }
  WaitRetrace();
  if (Visible) Redraw();
  if (Panels().PollHook) Panels().PollHook();
}

void TCursor::SaveUnder(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x2 > 255) x2 = 255;
  if (y2 > Display().PageLines) y2 = static_cast<int16_t>(Display().PageLines - 1);
  if (!Under.Pointer) return;  // before Init there is nowhere to save to
  GetBlock(x1, y1, x2, y2, Under.Pointer);
  UnderX = x1;
  UnderY = y1;
}

void TCursor::Redraw() {
  if (!Moved) return;
  ClipToPicture(false);
  // The background goes back with every byte: a PCX picture keeps its own
  // values, 0 included, and a transparent restore would leave the cursor's
  // colours on those pixels.
  if (Under.Pointer) PutBlockOpaque(UnderX, UnderY, Under.Pointer);
  SaveUnder(X, Y, static_cast<int16_t>(X + 7), static_cast<int16_t>(Y + 7));
  // Zero bytes of the picture leave the background visible.
  if (Display().CursorShape.Pointer) PutBlock(X, Y, Display().CursorShape.Pointer);
  ClipToPicture(true);
}

void TCursor::Show(bool v) {
  if (Visible == v) return;
  Visible = v;
  const bool clip = Display().ClipOn;
  ClipToPicture(false);
  if (!v) {
    if (Under.Pointer) PutBlockOpaque(UnderX, UnderY, Under.Pointer);
  } else {
    // Redraw puts this fresh background back, saves it again and draws.
    SaveUnder(X, Y, static_cast<int16_t>(X + 7), static_cast<int16_t>(Y + 7));
    Moved = true;
    Redraw();
  }
  if (clip) ClipToPicture(true);
}

void TCursor::WaitEvent(bool left, bool right) {
  do {
    Poll();
  } while (!(Moved || LeftButton == left || RightButton == right));
}

void TCursor::WaitClickOrKey(bool left, bool right) {
  for (;;) {
    Poll();
    if (Panels().WaitRefreshHook) Panels().WaitRefreshHook();
    if (LeftButton == left || RightButton == right) return;
    if (KeyPoll()) return;  // the key stays in LastKey
  }
}

void TCursor::WaitAnyButton(bool left, bool right) {
  do {
    Poll();
    if (Panels().WaitRefreshHook) Panels().WaitRefreshHook();
  } while (!(LeftButton == left || RightButton == right));
}

void TCursor::WaitButtons(bool left, bool right) {
  do {
    Poll();
    if (Panels().WaitRefreshHook) Panels().WaitRefreshHook();
  } while (!(LeftButton == left && RightButton == right));
}
