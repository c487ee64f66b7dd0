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

namespace {

// The dialog's place for the menu strip's state, and the rectangle its
// picture covers: copied in 4-pixel units, it starts at the origin's column
// rounded down to a multiple of 4.
struct DialogPlace {
  int16_t ox, oy, left, right, bottom;
};

DialogPlace PlaceDialog() {
  const int m = (Base().MenuState >= 0 && Base().MenuState <= 2) ? Base().MenuState : 0;
  DialogPlace p;
  p.ox = DialogX;
  p.oy = static_cast<int16_t>(ViewTop[m] + DialogLinesDown);
  p.left = static_cast<int16_t>(p.ox & ~3);
  p.right = static_cast<int16_t>(p.left + DialogWidth - 1);
  p.bottom = static_cast<int16_t>(p.oy + DialogHeight - 1);
  return p;
}

void CopyPiece(const ArtRect& piece, int16_t x, int16_t y) {
  CopyArea(piece.X1, piece.Y1, piece.Width(), piece.Height(), x, y, 0, 2);
}

// Saves what lies under the dialog into `under` and draws the dialog's
// picture, the icon and the two lines; the buttons are the caller's.
void OpenDialog(const DialogPlace& p, const ArtRect& icon, const std::string& line1, const std::string& line2,
                BlockHandle& under) {
  Panels().Mouse.Show(false);
  AllocBlock(p.left, p.oy, p.right, p.bottom, under);
  GetBlock(p.left, p.oy, p.right, p.bottom, under.Pointer);
  CopyPiece(ArtDialog, p.ox, p.oy);
  CopyPiece(icon, static_cast<int16_t>(p.ox + DialogIconDX), static_cast<int16_t>(p.oy + DialogIconDY));
  DrawText(static_cast<uint8_t>(p.ox + DialogTextDX), static_cast<int16_t>(p.oy + DialogLine1DY), line1);
  DrawText(static_cast<uint8_t>(p.ox + DialogTextDX), static_cast<int16_t>(p.oy + DialogLine2DY), line2);
}

void CloseDialog(const DialogPlace& p, BlockHandle& under) {
  Panels().Mouse.Show(false);
  PutBlockOpaque(p.left, p.oy, under.Pointer);
  FreeBlock(under);
  Panels().Mouse.Show(true);
}

constexpr uint16_t kKeyEnter = 0x0D, kKeyEnterPad = 0xE00D, kKeyEscape = 0x1B, kKeySpace = 0x20;
constexpr uint16_t kNoKey = 0xFFFF;

}  // namespace

void ShowMessage(const std::string& line1, const std::string& line2) {
  const DialogPlace p = PlaceDialog();
  BlockHandle under;
  OpenDialog(p, ArtDialogIconA, line1, line2, under);
  CopyPiece(ArtOkButton, static_cast<int16_t>(p.ox + DialogOkDX), static_cast<int16_t>(p.oy + DialogButtonDY));
  Panels().Mouse.Show(true);
  for (;;) {
    Panels().Mouse.WaitPressOrKey();
    if (!Panels().Mouse.LeftButton && !Panels().Mouse.RightButton) {
      const uint16_t key = Base().LastKey;
      if (key == kKeyEnter || key == kKeyEnterPad || key == kKeyEscape || key == kKeySpace) {
        Base().LastKey = kNoKey;
        break;
      }
      continue;
    }
    ButtonHit(p.ox, p.oy, OkButton);
    Panels().Mouse.WaitRelease();
    // As with yes and no, the button counts where it is released.
    const bool ok = ButtonHit(p.ox, p.oy, OkButton);
    ButtonRelease();
    if (ok) break;
  }
  CloseDialog(p, under);
}

bool AskYesNo(uint8_t flags, const std::string& line1, const std::string& line2) {
  const DialogPlace p = PlaceDialog();
  const int16_t ox = p.ox, oy = p.oy;
  BlockHandle under;
  OpenDialog(p, (flags & 2) ? ArtDialogIconA : ArtDialogIconB, line1, line2, under);
  CopyPiece(ArtYesButton, static_cast<int16_t>(ox + DialogYesDX), static_cast<int16_t>(oy + DialogButtonDY));
  CopyPiece(ArtNoButton, static_cast<int16_t>(ox + DialogNoDX), static_cast<int16_t>(oy + DialogButtonDY));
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

  CloseDialog(p, under);
  return yes;
}
