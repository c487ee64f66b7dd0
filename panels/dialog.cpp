// The yes/no dialog.
#include "panels/dialog.h"

#include "base/state.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/pages.h"
#include "drawing/glyph_text.h"
#include "panels/cursor.h"
#include "panels/dialog_layout.h"
#include "panels/panel_state.h"

bool AskYesNo(uint8_t flags, const std::string& line1, const std::string& line2) {
  const int m = (Base().MenuState >= 0 && Base().MenuState <= 2) ? Base().MenuState : 0;
  const int16_t ox = DialogX;
  const int16_t oy = static_cast<int16_t>(ViewTop[m] + DialogLinesDown);
  // The picture is copied in 4-pixel units, so the dialog covers the columns
  // from ox rounded down to a multiple of 4.
  const int16_t left = static_cast<int16_t>(ox & ~3);
  const int16_t right = static_cast<int16_t>(left + DialogWidth - 1);
  const int16_t bottom = static_cast<int16_t>(oy + DialogHeight - 1);

  Panels().Mouse.Show(false);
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
  Panels().Mouse.Show(true);

  bool yes = false, no = false;
  do {
    Panels().Mouse.WaitPress();
    yes = ButtonHit(ox, oy, YesButton);
    no = ButtonHit(ox, oy, NoButton);
    Panels().Mouse.WaitRelease();
    // The answer is where the button is released.
    yes = ButtonHit(ox, oy, YesButton);
    no = ButtonHit(ox, oy, NoButton);
    ButtonRelease();
  } while (!yes && !no);

  Panels().Mouse.Show(false);
  PutBlockOpaque(left, oy, under.Pointer);
  FreeBlock(under);
  Panels().Mouse.Show(true);
  return yes;
}
