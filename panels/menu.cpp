// The menu strip: the right-click state machine, the strip and option panel
// drawn into page 3, the option panels' buttons, and the display-start
// scrolling that shows them under the picture.
#include "panels/menu.h"

#include <string>

#include "base/keyboard.h"
#include "base/state.h"
#include "base/strings.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/glyph_text.h"
#include "drawing/primitives.h"
#include "panels/buttons.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu_panels.h"
#include "panels/panel_state.h"
#include "panels/quit.h"
#include "panels/undo.h"

namespace {

constexpr int16_t StripTop = MenuHeight + 211;  // Mouse.Y above this is on the strip
constexpr int16_t StripPage = 3;
constexpr int16_t ArtPage = 0;
constexpr int16_t PanelArtPage = 1;
constexpr int16_t PictureLines = 256;

// The tools whose use the coordinates window follows.
bool ToolShowsCoordinates(uint8_t tool) { return tool <= 5 || tool == 9 || tool == 10; }

// XORs the highlight over the current icon of the strip on the work page
// (page 3). The clip is lifted for it: with the clip on, a coordinates window
// shown at the top of the picture would keep the XOR off every icon under its
// columns, and the next XOR, which takes the highlight off, would then put
// one on instead.
void XorCurrentIcon() {
  const bool clip = Display().ClipOn;
  ClipToPicture(false);
  const int16_t x = static_cast<int16_t>(ArtIconSize * (Base().CurrentTool & 15));
  FillArea(x, 0, static_cast<int16_t>(x + ArtIconSize - 2), static_cast<int16_t>(ArtIconSize - 1),
           ColorIconHighlight, ModeXor);
  if (clip) ClipToPicture(true);
}

// The panel type of the open panel; icons without a panel give 0.
uint8_t OpenPanelType() { return PanelType[Panels().PanelTool & 15]; }

const TPanelButtons* OpenPanelButtons() {
  const uint8_t t = OpenPanelType();
  return (t >= 1 && t <= PanelTypeCount) ? &PanelButtons[t - 1] : nullptr;
}

// The setting that a radio panel of type t shows and sets; nullptr for the
// grid, the quit and the empty panel.
bool* RadioSetting(uint8_t t) {
  switch (t) {
    case PanelRepeat: return &Panels().RepeatLines;
    case PanelTransparent: return &Panels().TransparentCopy;
    case PanelFill: return &Panels().FillChoice;
    case PanelFilled: return &Panels().FilledBox;
    default: return nullptr;
  }
}

void Step(uint16_t i) {
  SetDisplayStart(static_cast<uint16_t>(PictureStart + ScrollStep * i));
  WaitRetrace();
}

void DrawGridBar(int16_t value, int16_t y1, int16_t y2, int16_t text_y) {
  FillArea(GridBarX1, y1, GridBarX2, y2, ColorErase, ModeSet);
  for (int16_t i = 0; i < value; ++i) {
    const int16_t x = static_cast<int16_t>(GridBarX1 + GridBlockStep * i);
    FillArea(x, y1, static_cast<int16_t>(x + GridBlockWidth - 1), y2, ColorHighlight, ModeSet);
  }
  DrawText(static_cast<uint8_t>(GridTextX), text_y, IntToStr(value + 1));
}

void PutMark(const TButton& b, const BlockHandle& mark) {
  if (mark.Pointer != nullptr)
    PutBlock(static_cast<int16_t>(b.X1 + RadioMarkDX), static_cast<int16_t>(b.Y1 + RadioMarkDY), mark.Pointer);
}

// What a hit on button i of the open panel does. Returns true when the quit
// question was answered yes.
bool PanelAction(uint8_t type, int i) {
  switch (type) {
    case PanelGrid: {
      const int16_t slider = static_cast<int16_t>((Panels().Mouse.X - GridSliderX) / GridBlockStep);
      switch (i) {
        case 1: --Panels().GridX; break;
        case 2: ++Panels().GridX; break;
        case 3: --Panels().GridY; break;
        case 4: ++Panels().GridY; break;
        case 5: Panels().GridX = slider; break;
        case 6: Panels().GridY = slider; break;
        default: break;
      }
      return false;
    }
    case PanelQuit:
      return i == 2 && AskQuit();
    case PanelUndo:
      if (i == 0) Panels().PictureUndo.Undo();
      if (i == 1) Panels().PictureUndo.Redo();
      return false;
    default:
      if (bool* setting = RadioSetting(type); setting != nullptr && (i == 0 || i == 1)) *setting = (i == 0);
      return false;
  }
}

}  // namespace

uint16_t MenuDisplayStart() {
  switch (Base().MenuState) {
    case 1: return static_cast<uint16_t>(PictureStart + ScrollStep * StripShown);
    case 2: return static_cast<uint16_t>(PictureStart + ScrollStep * PanelShown);
    default: return PictureStart;
  }
}

void RevealStrip(int16_t first, int16_t last) {
  for (int32_t i = first; i <= last; ++i) Step(static_cast<uint16_t>(i));
}

void ConcealStrip(int16_t first, int16_t last) {
  for (int32_t i = first; i >= last; --i) Step(static_cast<uint16_t>(i));
}

void ToggleMenu() {
  switch (Base().MenuState) {
    case 0: {
      const TColorWindow& w = Panels().ColorWindow;
      if (w.Shown && MouseInRect(w.PanelX, static_cast<int16_t>(w.PanelY + 8), static_cast<int16_t>(w.PanelX + 17),
                                 static_cast<int16_t>(w.PanelY + 135))) {
        Panels().ColorWindow.EditColor();
        return;
      }
      // The strip is copied afresh: the tools use page 3 as their back buffer
      // while it is closed. The cursor is taken off first; near the bottom of
      // the picture it reaches into the strip's lines, and its saved
      // background there would otherwise later be put back over the new strip.
      const bool visible = Panels().Mouse.Visible;
      Panels().Mouse.Show(false);
      CopyArea(ArtIconStrip.X1, ArtIconStrip.Y1, ArtIconStrip.Width(), ArtIconStrip.Height(), 0, 0, ArtPage,
               StripPage);
      SelectPage(StripPage);
      XorCurrentIcon();
      SelectPage(2);
      if (visible) Panels().Mouse.Show(true);
      RevealStrip(0, StripShown);
      Base().MenuState = 1;
      Panels().CoordWindow.Hide();
      break;
    }
    case 1:
      if (Panels().Mouse.Y > StripTop) {
        ExpandMenu();
        RevealStrip(StripShown + 1, PanelShown);
        Base().MenuState = 2;
      } else {
        ConcealStrip(StripShown, 0);
        Base().MenuState = 0;
        if (ToolShowsCoordinates(Base().CurrentTool)) Panels().CoordWindow.Show();
      }
      break;
    case 2:
      ConcealStrip(PanelShown, StripShown);
      Base().MenuState = 1;
      break;
    default:
      break;
  }
}

void ExpandMenu() {
  Panels().Mouse.Show(false);
  CopyArea(ArtPanelBackground.X1, ArtPanelBackground.Y1, ArtPanelBackground.Width(), ArtPanelBackground.Height(),
           0, ArtPanelBackground.Y1, ArtPage, StripPage);
  Panels().PanelTool = static_cast<uint8_t>((Panels().Mouse.X / ArtIconSize) & 15);
  const uint8_t t = OpenPanelType();
  if (t > 0) {
    const ArtRect art = ArtOptionPanel(t);
    CopyArea(art.X1, static_cast<int16_t>(art.Y1 - PictureLines), PanelPictureWidth, PanelPictureHeight,
             PanelPictureX, PanelPictureY, PanelArtPage, StripPage);
    DrawPanelValues();
  }
  Panels().Mouse.Show(true);
}

void DrawPanelValues() {
  Panels().Mouse.Show(false);
  ClipToPicture(false);  // the panel lies on lines 272..299
  const uint8_t t = OpenPanelType();
  const TPanelButtons* buttons = OpenPanelButtons();
  if (t == PanelGrid) {
    Clamp(Panels().GridX, 0, 7);
    Clamp(Panels().GridY, 0, 7);
    DrawGridBar(Panels().GridX, GridXBarY1, GridXBarY2, GridXTextY);
    DrawGridBar(Panels().GridY, GridYBarY1, GridYBarY2, GridYTextY);
  } else if (const bool* setting = RadioSetting(t); setting != nullptr && buttons != nullptr) {
    const int v = *setting ? 1 : 0;
    PutMark(buttons->Buttons[1 - v], Display().RadioOn);
    PutMark(buttons->Buttons[v], Display().RadioOff);
  }
  ClipToPicture(true);
  Panels().Mouse.Show(true);
  if (Panels().LastContinuous == 0) Panels().Mouse.WaitRelease();
}

void OptionPanel() {
  bool quit = false;
  while (!quit) {
    Panels().Mouse.Poll();
    if (Panels().Mouse.LeftButton && Panels().Mouse.Y > PanelButtonY) {
      const uint8_t t = OpenPanelType();
      if (const TPanelButtons* buttons = OpenPanelButtons(); buttons != nullptr) {
        const int count = buttons->Count < 0 ? 0 : (buttons->Count > 8 ? 8 : buttons->Count);
        for (int i = 0; i < count; ++i) {
          if (ButtonHit(PanelButtonX, PanelButtonY, buttons->Buttons[i])) {
            if (PanelAction(t, i)) {
              Base().LastKey = 27;
              quit = true;
            }
            break;
          }
        }
      }
      DrawPanelValues();
      ButtonRelease();
    } else if (Panels().Mouse.LeftButton || Panels().Mouse.RightButton) {
      break;
    }
  }
}
