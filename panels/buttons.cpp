// Button hit tests with their highlight frame, and the yes/no dialog.
#include "panels/buttons.h"

#include "display/artwork.h"
#include "display/blocks.h"
#include "display/pages.h"
#include "drawing/glyph_text.h"
#include "drawing/primitives.h"
#include "panels/cursor.h"
#include "panels/dialog.h"
#include "panels/dialog_layout.h"
#include "shell/piq.h"

int16_t HighlightRect[4] = {0, 0, 0, 0};
bool HighlightOn = false;
uint8_t LastContinuous = 0;

bool PointInRect(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Lower bounds unsigned, upper bounds signed: a negative lower bound
  // matches nothing.
  return static_cast<uint16_t>(px) >= static_cast<uint16_t>(x1) && px <= x2 &&
         static_cast<uint16_t>(py) >= static_cast<uint16_t>(y1) && py <= y2;
}

bool MouseInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return PointInRect(Mouse.X, Mouse.Y, x1, y1, x2, y2);
}

int16_t Min(int16_t a, int16_t b) { return b < a ? b : a; }

namespace {

void HighlightFrame(uint8_t colour) {
  FrameBox(static_cast<int16_t>(HighlightRect[0] - 1), static_cast<int16_t>(HighlightRect[1] - 1),
           static_cast<int16_t>(HighlightRect[2] + 1), static_cast<int16_t>(HighlightRect[3] + 1), colour,
           ModeSet);
}

}  // namespace

bool ButtonHit(int16_t ox, int16_t oy, const TButton& b) {
  const int16_t r[4] = {static_cast<int16_t>(b.X1 + ox), static_cast<int16_t>(b.Y1 + oy),
                        static_cast<int16_t>(b.X2 + ox), static_cast<int16_t>(b.Y2 + oy)};
  if (!MouseInRect(r[0], r[1], r[2], r[3])) return false;
  ClipToPicture(false);  // frames may lie below the picture page
  if (HighlightOn) HighlightFrame(HighlightErase);
  for (int i = 0; i < 4; ++i) HighlightRect[i] = r[i];
  LastContinuous = b.Continuous;
  // A button without highlight keeps HighlightOn as it was, so the next erase
  // draws its frame around this button.
  if (b.Highlight == 1) {
    HighlightFrame(HighlightColor);
    HighlightOn = true;
  }
  ClipToPicture(true);
  return true;
}

void ButtonRelease() {
  Mouse.ReadButtons();  // the state only: the cursor does not move
  if (HighlightOn && !Mouse.LeftButton) {
    ClipToPicture(false);
    HighlightFrame(HighlightErase);
    HighlightOn = false;
    ClipToPicture(true);
  }
}

bool AskYesNo(uint8_t flags, const std::string& line1, const std::string& line2) {
  const int m = (MenuState >= 0 && MenuState <= 2) ? MenuState : 0;
  const int16_t ox = DialogX;
  const int16_t oy = static_cast<int16_t>(ViewTop[m] + DialogLinesDown);
  // The picture is copied in 4-pixel units, so the dialog covers the columns
  // from ox rounded down to a multiple of 4.
  const int16_t left = static_cast<int16_t>(ox & ~3);
  const int16_t right = static_cast<int16_t>(left + DialogWidth - 1);
  const int16_t bottom = static_cast<int16_t>(oy + DialogHeight - 1);

  Mouse.Show(false);
  BlockHandle under;
  AllocBlock(left, oy, right, bottom, under);
  GetBlock(left, oy, right, bottom, under.Pointer);

  CopyArea(ArtDialog.X1, ArtDialog.Y1, ArtDialog.Width(), ArtDialog.Height(), ox, oy, 0, 2);
  const ArtRect& icon = (flags & 2) ? ArtDialogIconA : ArtDialogIconB;
  CopyArea(icon.X1, icon.Y1, icon.Width(), icon.Height(), static_cast<int16_t>(ox + DialogIconDX),
           static_cast<int16_t>(oy + DialogIconDY), 0, 2);
  CopyArea(ArtYesButton.X1, ArtYesButton.Y1, ArtYesButton.Width(), ArtYesButton.Height(),
           static_cast<int16_t>(ox + DialogYesDX), static_cast<int16_t>(oy + DialogButtonDY), 0, 2);
  CopyArea(ArtNoButton.X1, ArtNoButton.Y1, ArtNoButton.Width(), ArtNoButton.Height(),
           static_cast<int16_t>(ox + DialogNoDX), static_cast<int16_t>(oy + DialogButtonDY), 0, 2);
  DrawText(static_cast<uint8_t>(ox + DialogTextDX), static_cast<int16_t>(oy + DialogLine1DY), line1);
  DrawText(static_cast<uint8_t>(ox + DialogTextDX), static_cast<int16_t>(oy + DialogLine2DY), line2);
  Mouse.Show(true);

  bool yes = false, no = false;
  do {
    Mouse.WaitAnyButton(true, true);
    yes = ButtonHit(ox, oy, YesButton);
    no = ButtonHit(ox, oy, NoButton);
    Mouse.WaitButtons(false, false);
    // The answer is where the button is released.
    yes = ButtonHit(ox, oy, YesButton);
    no = ButtonHit(ox, oy, NoButton);
    ButtonRelease();
  } while (!yes && !no);

  Mouse.Show(false);
  PutBlockOpaque(left, oy, under.Pointer);
  FreeBlock(under);
  Mouse.Show(true);
  return yes;
}
