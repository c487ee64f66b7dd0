// PIQMENU.PCX: every region of the artwork drawn at the place the program
// cuts it from, with the button faces taken from the program's own button
// tables.
#include "artgen/icons.h"
#include "artgen/widgets.h"
#include "panels/color_edit_layout.h"
#include "panels/color_window_layout.h"
#include "panels/coord_layout.h"
#include "panels/dialog_layout.h"
#include "panels/file_window_layout.h"
#include "panels/menu_panels.h"
#include "panels/zoom_layout.h"
#include "tools/rotate_layout.h"

namespace artgen {

using namespace col;

namespace {

// The option panel background: a bevelled bar under the icon strip with a
// sunken bed for the panel picture and the program's name beside it.
void DrawPanelBackground(Canvas& cv) {
  View v(cv, 0, 0);
  v.Fill(0, 16, 255, 44, Face);
  v.HLine(0, 255, 16, Outline);
  v.HLine(0, 254, 17, Light);
  v.VLine(0, 17, 43, Light);
  v.VLine(255, 17, 43, Shadow);
  v.HLine(1, 255, 43, Shadow);
  // The panel pictures go to columns 4..183, lines 20..40.
  v.Sunken(PanelPictureX - 1, PanelPictureY - 1, PanelPictureX + PanelPictureWidth,
           PanelPictureY + PanelPictureHeight);
  // Beside it, the name in gold (the font at twice its size, a letter every
  // 9 columns, with a shadow) and what it is for.
  const int lx = 188, ly = 20;
  View logo(cv, lx, ly);
  logo.Sunken(-2, -1, 65, 21);
  logo.Fill(-1, 0, 64, 20, DarkFace);
  for (int i = 0; i < 4; ++i) {
    const std::string s(1, "PIQ+"[i]);
    TextScaled(cv, lx + 4 + 9 * i, ly, s, GoldShadow, 2);
    TextScaled(cv, lx + 3 + 9 * i, ly - 1, s, Gold, 2);
  }
  // A glint along the letters' first line (row 1 of the glyphs, doubled).
  for (int x = lx; x < lx + 40; ++x)
    if (cv.Get(x, ly + 1) == Gold) cv.Set(x, ly + 1, GoldLight);
  logo.Text(40, 2, "0.9", GoldLight);
  logo.Text(4, 13, "IMAGE DESIGNER", PanelWhite);
}

void DrawFont(Canvas& cv) {
  cv.Fill(ArtFont, ListBack);
  for (int c = 33; c <= 95; ++c) {
    ArtRect g = ArtGlyph(static_cast<uint8_t>(c));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 4; ++x)
        if (GlyphPixel(static_cast<uint8_t>(c), x, y)) cv.Set(g.X1 + x, g.Y1 + y, Ink);
  }
}

void DrawColorEdit(Canvas& cv) {
  View v(cv, ArtColorEdit.X1, ArtColorEdit.Y1);
  v.Window(0, 0, ColorEditWidth - 1, ColorEditHeight - 1);
  const TColorEditButtons& b = ColorEditButtons;
  struct Row {
    const TButton &down, &up, &slider;
    int top;
    const char* label;
    uint8_t ink;
  };
  const Row rows[3] = {{b.RedDown, b.RedUp, b.RedSlider, ColorEditRedTop, "R", RedLabel},
                       {b.GreenDown, b.GreenUp, b.GreenSlider, ColorEditGreenTop, "G", GreenLabel},
                       {b.BlueDown, b.BlueUp, b.BlueSlider, ColorEditBlueTop, "B", BlueLabel}};
  for (const Row& r : rows) {
    v.TextCentred(2, r.down.Y1, r.down.X1 - 2, r.down.Y2, r.label, r.ink);
    v.Button(r.down);
    v.Minus(r.down.X1, r.down.Y1, r.down.X2, r.down.Y2);
    v.Button(r.up);
    v.Plus(r.up.X1, r.up.Y1, r.up.X2, r.up.Y2);
    // The level bar: seven blocks of four with a gap between, in a trough.
    v.Sunken(ColorEditBarX1 - 1, r.top - 1, ColorEditBarX2 + 1, r.top + ColorEditBarHeight);
    v.Fill(ColorEditBarX1, r.top, ColorEditBarX2, r.top + ColorEditBarHeight - 1, Face);
    // Notches under the blocks' gaps mark the levels on the slider's face.
    for (int k = 1; k < 7; ++k) v.Set(ColorEditBarX1 + 5 * k - 1, r.top + ColorEditBarHeight, Shadow);
  }
  // The preview: a closed area of its own colour that the editor floods
  // with the entry being edited.
  v.Sunken(79, 4, 100, 32);
  v.Frame(80, 5, 99, 31, Outline);
  v.Fill(81, 6, 98, 30, Preview);
}

void DrawCoordWindow(Canvas& cv) {
  View v(cv, ArtCoordWindow.X1, ArtCoordWindow.Y1);
  v.Window(0, 0, ArtCoordWindow.Width() - 1, ArtCoordWindow.Height() - 1);
  // The loupe: a grid of 9 x 9 cells of 3 x 3; the middle cell, the pixel
  // under the cursor, has a white ring.
  const int lx = CoordLoupe.X, ly = CoordLoupe.Y - 1;  // first grid column and line
  const int span = CoordLoupeCells * CoordLoupeStep;
  v.Sunken(lx - 1, ly - 1, lx + span + 1, ly + span + 1);
  v.Fill(lx, ly, lx + span, ly + span, LoupeGrid);
  for (int r = 0; r < CoordLoupeCells; ++r)
    for (int c = 0; c < CoordLoupeCells; ++c)
      v.Fill(lx + 1 + 4 * c, ly + 1 + 4 * r, lx + 3 + 4 * c, ly + 3 + 4 * r, Face);
  v.Frame(lx + 16, ly + 16, lx + 20, ly + 20, PanelWhite);
  // Number fields.
  const CoordPoint nums[6] = {CoordCursorX, CoordCursorY, CoordStartX, CoordStartY, CoordDistX, CoordDistY};
  for (const CoordPoint& p : nums) v.Sunken(p.X - 2, p.Y - 1, p.X + 13, p.Y + 7);
  v.Sunken(CoordPicture.X - 2, CoordPicture.Y - 1, CoordPicture.X + 5, CoordPicture.Y + 7);
  // Between x and y a comma; before each row a little sign: the cursor
  // for its position, a pin for the start point, a measure for the size.
  for (const CoordPoint* p : {&CoordCursorX, &CoordStartX, &CoordDistX}) v.Text(p->X + 16, p->Y, ",");
  const std::string k = Key({{'K', Ink}, {'W', PanelWhite}, {'r', RedLabel}, {'s', Shadow}});
  v.Art(44, CoordCursorX.Y, R"(
K.....
KK....
KWK...
KWWK..
KWKK..
KK....
K.....
)", k);
  v.Art(43, CoordStartX.Y, R"(
..rr...
.rWrr..
.rrrr..
..rr...
..K....
..K....
..K....
)", k);
  v.Art(43, CoordDistX.Y, R"(
K.....K
K.....K
K.K.K.K
KKKKKKK
K.K.K.K
K.....K
K.....K
)", k);
  v.Text(CoordPicture.X - 14, CoordPicture.Y, "PIC");  // a column clear of both fields
  // The name, engraved in the free corner.
  View logo(cv, ArtCoordWindow.X1 + 101, ArtCoordWindow.Y1 + 4);
  logo.Sunken(0, 0, 27, 22);
  logo.Fill(1, 1, 26, 21, DarkFace);
  logo.Text(6, 3, "PIQ+", Gold);
  logo.Text(6, 12, "0.9", PanelWhite);
}

void DrawColorList(Canvas& cv) {
  View v(cv, ArtColorList.X1, ArtColorList.Y1);
  v.Fill(0, 0, ColorListWidth - 1, ColorListHeight - 1, Outline);
  // The handle: a caption bar with grip lines.
  v.Fill(1, 1, ColorListWidth - 2, ColorHandleHeight - 1, Caption);
  v.HLine(1, ColorListWidth - 2, 1, CaptionLit);
  for (int y = 3; y <= 5; y += 2)
    for (int x = 3; x <= 14; x += 2) v.Set(x, y, CaptionLit);
  for (int i = 0; i < 16; ++i) {
    const int y = ColorHandleHeight + ColorSwatchHeight * i;
    v.Frame(ColorMarkDX1, y, ColorMarkDX2, y + ColorSwatchHeight, ColorMarkOff);
    cv.Fill(ArtListSwatch(i), static_cast<uint8_t>(FirstPictureColor + i));
  }
}

void DrawBankPanel(Canvas& cv) {
  View v(cv, ArtBankPanel.X1, ArtBankPanel.Y1);
  v.Fill(0, 0, BankPanelWidth - 1, BankPanelHeight - 1, Outline);
  for (int b = 0; b < 8; ++b) {
    ArtRect m = ArtBankMark(b);
    cv.Frame(m.X1, m.Y1, m.X2, m.Y2, BankMarkOff);
    // Inside, the bank's colours 1..15: three columns of five.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 6; ++x)
        cv.Set(m.X1 + 1 + x, m.Y1 + 1 + y,
               static_cast<uint8_t>(FirstPictureColor + 16 * b + 1 + (x / 2) * 5 + y * 5 / 7));
  }
}

void DrawCursor(Canvas& cv) {
  const std::string k = Key({{'K', Outline}, {'W', PanelWhite}});
  cv.Art(ArtCursor.X1, ArtCursor.Y1, R"(
KK......
KWK.....
KWWK....
KWWWK...
KWWWWK..
KWWKKK..
KWKWK...
KK.KK...
)", k);
}

void DrawZoomWindow(Canvas& cv) {
  View v(cv, ArtZoomWindow.X1, ArtZoomWindow.Y1);
  v.Window(0, 0, ZoomWidth - 1, ZoomHeight - 1);
  // Palette row: sixteen swatches of bank 0 with the mark lines between.
  v.Sunken(ZoomPaletteX1 - 2, ZoomMarkY1 - 1, ZoomPaletteX2 + 1, ZoomMarkY2 + 1);
  v.Fill(ZoomPaletteX1 - 1, ZoomMarkY1, ZoomPaletteX2, ZoomMarkY2, Face);
  for (int c = 0; c < 16; ++c)
    v.Fill(ZoomMarkX(c) + 1, ZoomMarkY1 + 1, ZoomMarkX(c) + 5, ZoomMarkY2 - 1,
           static_cast<uint8_t>(FirstPictureColor + c));
  // The view, let into the face. Its inside is the face: the file window is
  // built on this picture and keeps the same sides for its fields.
  v.Sunken(ZoomViewX1 - 1, ZoomViewY1 - 1, ZoomViewX2 + 1, ZoomViewY2 + 1);
  v.Fill(ZoomViewX1, ZoomViewY1, ZoomViewX2, ZoomViewY2, Face);
  const TZoomButtons& b = ZoomButtons;
  v.Button(b.Zoom2Button, "2");
  v.Button(b.Zoom4Button, "4");
  v.Button(b.Zoom8Button, "8");
  v.Button(b.Zoom16Button, "16");
  v.Button(b.ScrollUp);
  v.Arrow(b.ScrollUp.X1, b.ScrollUp.Y1, b.ScrollUp.X2, b.ScrollUp.Y2, View::Up);
  v.Button(b.ScrollLeft);
  v.Arrow(b.ScrollLeft.X1, b.ScrollLeft.Y1, b.ScrollLeft.X2, b.ScrollLeft.Y2, View::Left);
  v.Button(b.ScrollRight);
  v.Arrow(b.ScrollRight.X1, b.ScrollRight.Y1, b.ScrollRight.X2, b.ScrollRight.Y2, View::Right);
  v.Button(b.ScrollDown);
  v.Arrow(b.ScrollDown.X1, b.ScrollDown.Y1, b.ScrollDown.X2, b.ScrollDown.Y2, View::Down);
  v.Button(b.GridButton);
  const TButton& g = b.GridButton;
  for (int x = g.X1 + 3; x <= g.X2 - 3; x += 2) v.VLine(x, g.Y1 + 2, g.Y2 - 2, Shadow);
  for (int y = g.Y1 + 2; y <= g.Y2 - 2; y += 2) v.HLine(g.X1 + 3, g.X2 - 3, y, Shadow);
  // A magnifier over the grid button names the group.
  v.Art(34, 129, R"(
..KKK.....
.KWCCK....
.KCCCK....
.KCCCK....
..KKKbb...
......bb..
.......bb.
)", Key({{'K', Ink}, {'W', PanelWhite}, {'C', Sky}, {'b', Orange}}));
}

// The three further pieces of the file window, drawn in window coordinates.
void DrawFilePieces(Canvas& cv) {
  auto sides = [](View& v, int y1, int y2) {
    v.VLine(0, y1, y2, Outline);
    v.VLine(1, y1, y2, Light);
    v.VLine(ZoomWidth - 2, y1, y2, Shadow);
    v.VLine(ZoomWidth - 1, y1, y2, Outline);
  };
  // Between the fields: the lower edge of the field above, the face, the
  // upper edge of the field below.
  View sep(cv, ArtFileSeparator.X1, ArtFileSeparator.Y1);
  sep.Fill(0, 0, ZoomWidth - 1, 3, Face);
  sides(sep, 0, 3);
  sep.HLine(ZoomViewX1 - 1, ZoomViewX2 + 1, 0, Light);
  sep.HLine(ZoomViewX1 - 1, ZoomViewX2, 3, Shadow);
  sep.Set(ZoomViewX2 + 1, 3, Light);
  // Type boxes, load, save and the list arrows.
  const int line = FilePieces[2].Line;
  View v(cv, ArtFileButtons.X1, ArtFileButtons.Y1 - line);
  v.Fill(0, line, ZoomWidth - 1, line + ArtFileButtons.Height() - 1, Face);
  sides(v, line, line + ArtFileButtons.Height() - 1);
  const TFileButtons& f = FileButtons;
  const char* names[kFileTypeCount] = {".PCX", ".GIF", ".BMP", ".SR5", ".GE5", ".PNG"};
  for (int i = 0; i < kFileTypeCount; ++i) {
    const TButton& box = f.TypeBoxes[i];
    v.RadioBox(box.X1, box.Y1, false);
    v.Text(box.X1 + (box.X2 - box.X1 + 1) + 1, box.Y1 - 1, names[i]);
  }
  v.Button(f.LoadButton, "LOAD");
  v.Button(f.SaveButton, "SAVE");
  v.Button(f.UpButton);
  v.Arrow(f.UpButton.X1, f.UpButton.Y1, f.UpButton.X2, f.UpButton.Y2, View::Up);
  v.Button(f.DownButton);
  v.Arrow(f.DownButton.X1, f.DownButton.Y1, f.DownButton.X2, f.DownButton.Y2, View::Down);
}

void DrawDialogIcons(Canvas& cv) {
  const std::string k = Key({{'K', Outline}, {'y', Gold}, {'Y', GoldLight}, {'d', GoldDark},
                             {'B', Caption}, {'b', CaptionLit}, {'W', PanelWhite}, {'s', Shadow}});
  cv.Fill(ArtDialogIconA, Face);
  cv.Fill(ArtDialogIconB, Face);
  // A: a warning sign.
  cv.Art(ArtDialogIconA.X1, ArtDialogIconA.Y1, R"(
........................
...........KK...........
..........KYYK..........
..........KYYK..........
.........KYyyyK.........
.........KYyyyK.........
........KYyKKyyK........
........KYyKKyyK........
.......KYyyKKyyyK.......
.......KYyyKKyyyK.......
......KYyyyKKyyyyK......
......KYyyyKKyyyyK......
.....KYyyyyKKyyyyyK.....
.....KYyyyyKKyyyyyK.....
....KYyyyyyyyyyyyyyK....
....KYyyyyyKKyyyyyyK....
...KYyyyyyyKKyyyyyyyK...
...KYyyyyyyyyyyyyyyyK...
..KYyyyyyyyyyyyyyyyyyK..
..KddddddddddddddddddK..
...KKKKKKKKKKKKKKKKKK...
....ssssssssssssssssss..
........................
........................
........................
........................
)", k);
  // B: a question, for the quit dialog.
  cv.Art(ArtDialogIconB.X1, ArtDialogIconB.Y1, R"(
........................
........KKKKKKKK........
......KKbbbbbbbbKK......
.....KbbbbbbbbbbBBK.....
....KbbbWWWWWWbbBBBK....
...KbbbWWWWWWWWbBBBBK...
...KbbWWWBBBBWWWBBBBK...
..KbbbWWWBBBBWWWBBBBBK..
..KbbbBBBBBBBWWWBBBBBK..
..KbbBBBBBBBWWWBBBBBBK..
..KbBBBBBBBWWWBBBBBBBK..
..KbBBBBBBWWWBBBBBBBBK..
..KbBBBBBBWWWBBBBBBBBK..
..KBBBBBBBBBBBBBBBBBBK..
...KBBBBBBWWWBBBBBBBK...
...KBBBBBBWWWBBBBBBBKs..
....KBBBBBBBBBBBBBBKs...
.....KKBBBBBBBBBBKKs....
.......KKKBBBKKKKss.....
.........KBBKsss........
.........KBKs...........
.........KKs............
..........s.............
........................
........................
........................
)", k);
}

void DrawDialog(Canvas& cv) {
  View yes(cv, ArtYesButton.X1, ArtYesButton.Y1);
  View no(cv, ArtNoButton.X1, ArtNoButton.Y1);
  yes.Fill(0, 0, ArtYesButton.Width() - 1, ArtYesButton.Height() - 1, Face);
  no.Fill(0, 0, ArtYesButton.Width() - 1, ArtYesButton.Height() - 1, Face);
  // The buttons' rectangles are one column and one line inside the copied
  // pieces (the copy lands on a multiple of 4 columns, the origin is at 53).
  const int yx = (DialogX + YesButton.X1) - (DialogX + DialogYesDX) / 4 * 4;
  const int nx = (DialogX + NoButton.X1) - (DialogX + DialogNoDX) / 4 * 4;
  yes.Button(yx, YesButton.Y1 - DialogButtonDY, yx + YesButton.X2 - YesButton.X1,
             YesButton.Y2 - DialogButtonDY, "YES");
  no.Button(nx, NoButton.Y1 - DialogButtonDY, nx + NoButton.X2 - NoButton.X1, NoButton.Y2 - DialogButtonDY,
            "NO");
  View ok(cv, ArtOkButton.X1, ArtOkButton.Y1);
  ok.Fill(0, 0, ArtOkButton.Width() - 1, ArtOkButton.Height() - 1, Face);
  const int ox = (DialogX + OkButton.X1) - (DialogX + DialogOkDX) / 4 * 4;
  ok.Button(ox, OkButton.Y1 - DialogButtonDY, ox + OkButton.X2 - OkButton.X1, OkButton.Y2 - DialogButtonDY, "OK");

  View d(cv, ArtDialog.X1, ArtDialog.Y1);
  d.Window(0, 0, DialogWidth - 1, DialogHeight - 1);
  d.Fill(2, 2, DialogWidth - 3, 7, Caption);
  d.HLine(2, DialogWidth - 3, 2, CaptionLit);
  d.Text(4, 2, "PIQ+", CaptionText);
  // The message field: the text lines start 38 columns right of the origin.
  const int tx = DialogPictureColumn(DialogTextDX);
  d.Sunken(tx - 2, 8, DialogWidth - 5, 28);
}

void DrawRotatePanel(Canvas& cv) {
  View v(cv, ArtRotatePanel.X1, ArtRotatePanel.Y1);
  v.Window(0, 0, RotatePanelWidth - 1, RotatePanelHeight - 1);
  v.TextCentred(2, 2, RotatePanelWidth - 3, 8, "ROTATE", Ink);
  const TRotateButtons& b = RotateButtons;
  v.Button(b.ArrowUp);
  v.Arrow(b.ArrowUp.X1, b.ArrowUp.Y1, b.ArrowUp.X2, b.ArrowUp.Y2, View::Up);
  v.Button(b.ArrowLeft);
  v.Arrow(b.ArrowLeft.X1, b.ArrowLeft.Y1, b.ArrowLeft.X2, b.ArrowLeft.Y2, View::Left);
  v.Button(b.ArrowDown);
  v.Arrow(b.ArrowDown.X1, b.ArrowDown.Y1, b.ArrowDown.X2, b.ArrowDown.Y2, View::Down);
  v.Button(b.ArrowRight);
  v.Arrow(b.ArrowRight.X1, b.ArrowRight.Y1, b.ArrowRight.X2, b.ArrowRight.Y2, View::Right);
}

// Option panel pictures, drawn in the coordinates of their buttons.
View PanelView(Canvas& cv, int type) {
  return View(cv, ArtOptionPanel(type).X1 - PanelPictureX,
              ArtOptionPanel(type).Y1 - (PanelPictureY - (PanelButtonY - 256)));
}

void RadioPair(View& v, const TPanelButtons& p, const char* on, const char* off) {
  const TButton& a = p.Buttons[0];
  const TButton& b = p.Buttons[1];
  v.RadioBox(a.X1 + RadioMarkDX, a.Y1 + 1, false);
  v.RadioBox(b.X1 + RadioMarkDX, b.Y1 + 1, false);
  v.Text(a.X2 + 4, a.Y1, on);
  v.Text(b.X2 + 4, b.Y1, off);
}

void DrawOptionPanels(Canvas& cv) {
  const int x1 = PanelPictureX, x2 = PanelPictureX + PanelPictureWidth - 1;
  const int y1 = PanelPictureY - (PanelButtonY - 256), y2 = y1 + PanelPictureHeight - 1;
  const std::string k = Key({{'K', Ink}, {'B', Blue}, {'W', PanelWhite}, {'g', LightGrey}, {'y', Gold}});
  for (int t = 1; t <= PanelTypeCount; ++t) {
    View v = PanelView(cv, t);
    v.Fill(x1, y1, x2, y2, Face);
    const TPanelButtons& p = PanelButtons[t - 1];
    switch (t) {
      case PanelGrid: {
        v.Button(p.Buttons[0], "SNAP GRID");
        for (int row = 0; row < 2; ++row) {
          const TButton& minus = p.Buttons[1 + 2 * row];
          const TButton& plus = p.Buttons[2 + 2 * row];
          const int by1 = row == 0 ? GridXBarY1 : GridYBarY1;
          const int ty = (row == 0 ? GridXTextY : GridYTextY) - PanelButtonY;
          v.TextCentred(minus.X1 - 12, minus.Y1, minus.X1 - 3, minus.Y2, row == 0 ? "X" : "Y");
          v.Button(minus);
          v.Minus(minus.X1, minus.Y1, minus.X2, minus.Y2);
          v.Button(plus);
          v.Plus(plus.X1, plus.Y1, plus.X2, plus.Y2);
          const int bt = by1 - PanelButtonY;
          v.Sunken(GridBarX1 - 1, bt - 1, GridBarX2 + 1, bt + 5);
          v.Fill(GridBarX1, bt, GridBarX2, bt + 4, Face);
          v.Sunken(GridTextX - 2, ty - 1, GridTextX + 5, ty + 7);
        }
        v.Text(58, 5, "STEP", Shadow);
        v.Text(58, 15, "1-8", Shadow);
        break;
      }
      case PanelRepeat:
        RadioPair(v, p, "REPEATED LINES", "SINGLE LINE");
        v.Art(80, 7, R"(
K.....K.....
.K...K.K...K
..K.K...K.K.
...K.....K..
)", k);
        v.Art(80, 17, R"(
KK..........
..KKK.......
.....KKK....
........KKK.
)", k);
        v.Button(p.Buttons[2], "LINE");
        break;
      case PanelTransparent:
        RadioPair(v, p, "COLOUR 0 SEE-THROUGH", "COPY ALL COLOURS");
        v.Text(126, 10, "COPY MODE", Shadow);
        break;
      case PanelQuit:
        v.Text(8, 6, "PIQ+ VERSION 0.9", Ink);
        v.Text(8, 15, "MSX IMAGE DESIGNER", Shadow);
        v.Button(p.Buttons[2], "QUIT");
        break;
      case PanelFill:
        RadioPair(v, p, "SOLID FILL", "PATTERN FILL");
        v.Text(126, 10, "FLOOD FILL", Shadow);
        break;
      case PanelCopy:
        v.Text(8, 6, "DRAG A BOX, THEN STAMP COPIES WITH", Ink);
        v.Text(8, 15, "THE LEFT BUTTON. THE RIGHT ONE ENDS.", Ink);
        break;
      case PanelUndo:
        v.Button(p.Buttons[0], "UNDO");
        v.Button(p.Buttons[1], "REDO");
        v.Text(84, 6, "UNDO  CTRL+Z", Shadow);
        v.Text(84, 15, "REDO  CTRL+Y", Shadow);
        break;
      case PanelFilled:
        RadioPair(v, p, "FILLED", "OUTLINE");
        v.Art(60, 6, R"(
KKKKKKK...KKK..
KBBBBBK..KBBBK.
KBBBBBK.KBBBBBK
KBBBBBK..KBBBK.
KKKKKKK...KKK..
)", k);
        v.Art(60, 16, R"(
KKKKKKK...KKK..
K.....K..K...K.
K.....K.K.....K
K.....K..K...K.
KKKKKKK...KKK..
)", k);
        break;
    }
  }
}

}  // namespace

Canvas MenuArtwork() {
  Canvas cv(ArtWidth, ArtHeight, 0);
  DrawIcons(cv);
  DrawPanelBackground(cv);
  DrawFont(cv);
  cv.Fill(252, 45, 255, 51, Face);
  DrawColorEdit(cv);
  DrawCoordWindow(cv);
  DrawColorList(cv);
  DrawBankPanel(cv);
  DrawCursor(cv);
  DrawRadioMark(cv, ArtRadioOn.X1, ArtRadioOn.Y1, true);
  DrawRadioMark(cv, ArtRadioOff.X1, ArtRadioOff.Y1, false);
  DrawZoomWindow(cv);
  DrawFilePieces(cv);
  DrawDialogIcons(cv);
  DrawDialog(cv);  // before the rotate panel: they share a line, the panel's top edge
  DrawRotatePanel(cv);
  DrawOptionPanels(cv);
  return cv;
}

}  // namespace artgen
