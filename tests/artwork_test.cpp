// The artwork files in data/: that the generator makes exactly them, and
// that they hold what the program relies on (places, transparency, glyphs,
// colours), read with a PCX decoder of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/artwork.h"
#include "panels/color_edit_layout.h"
#include "panels/coord_layout.h"
#include "panels/dialog_layout.h"
#include "panels/file_window_layout.h"
#include "panels/menu_panels.h"
#include "panels/zoom_layout.h"
#include "tools/rotate_layout.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Pcx {
  int width = 0, height = 0;
  Bytes pixels;                      // line by line
  std::array<uint8_t, 768> palette{};  // the file's 8-bit components
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The 6-bit DAC value the program's loader makes of component i.
  int Dac(int index, int component) const { return palette[3 * index + component] >> 2; }
  bool SameColour(int a, int b) const {
    for (int k = 0; k < 3; ++k)
      if (Dac(a, k) != Dac(b, k)) return false;
    return true;
  }
};

// A strict reader: version 5, run-length, 8 bits, one plane, no padding,
// runs within lines, palette marker before the last 768 bytes.
Pcx Decode(const Bytes& f) {
  Pcx p;
  auto word = [&](size_t at) { return f[at] | (f[at + 1] << 8); };
  EXPECT_GE(f.size(), 128u + 769u);
  if (f.size() < 128 + 769) return p;
  EXPECT_EQ(f[0], 0x0A);
  EXPECT_EQ(f[1], 5);
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(f[3], 8);
  EXPECT_EQ(f[65], 1);
  p.width = word(8) - word(4) + 1;
  p.height = word(10) - word(6) + 1;
  EXPECT_EQ(word(66), p.width);
  EXPECT_EQ(f[f.size() - 769], 0x0C);
  const size_t end = f.size() - 769;
  size_t at = 128;
  for (int y = 0; y < p.height; ++y) {
    int x = 0;
    while (x < p.width) {
      if (at >= end) {
        ADD_FAILURE() << "pixel data ends in line " << y;
        return p;
      }
      uint8_t b = f[at++], n = 1;
      if (b >= 0xC0) {
        n = b & 0x3F;
        b = f[at++];
      }
      if (x + n > p.width) ADD_FAILURE() << "run crosses the end of line " << y;
      for (int i = 0; i < n && x < p.width; ++i, ++x) p.pixels.push_back(b);
    }
  }
  EXPECT_EQ(at, end) << "bytes between the pixels and the palette";
  std::copy(f.end() - 768, f.end(), p.palette.begin());
  return p;
}

const fs::path kData = fs::path(PIQ_SOURCE_DIR) / "data";

class Artwork : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    menu_ = new Pcx(Decode(ReadAll(kData / "PIQMENU.PCX")));
    title_ = new Pcx(Decode(ReadAll(kData / "PIQ.PCX")));
  }
  static void TearDownTestSuite() {
    delete menu_;
    delete title_;
  }
  static const Pcx& Menu() { return *menu_; }
  static const Pcx& Title() { return *title_; }
  static uint8_t At(int x, int y) { return menu_->At(x, y); }
  static uint8_t At(const ArtRect& r, int dx, int dy) { return menu_->At(r.X1 + dx, r.Y1 + dy); }

 private:
  static Pcx* menu_;
  static Pcx* title_;
};
Pcx* Artwork::menu_ = nullptr;
Pcx* Artwork::title_ = nullptr;

TEST(ArtworkGenerator, ReproducesTheFilesInData) {
  const fs::path gen = fs::path(PIQ_BUILD_DIR) / "piq-artgen";
  ASSERT_TRUE(fs::exists(gen)) << "build the piq-artgen target first";
  std::string tmpl = (fs::temp_directory_path() / "piq-artgen-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path out = tmpl;
  ASSERT_EQ(std::system(("\"" + gen.string() + "\" \"" + out.string() + "\"").c_str()), 0);
  for (const char* name : {"PIQMENU.PCX", "PIQ.PCX"}) {
    Bytes made = ReadAll(out / name), kept = ReadAll(kData / name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == kept) << name << " in data/ is not what the generator makes: run piq-artgen data";
  }
  fs::remove_all(out);
}

TEST_F(Artwork, SizesAndPaletteComponentsSurviveTheLoadersDivision) {
  EXPECT_EQ(Menu().width, ArtWidth);
  EXPECT_EQ(Menu().height, ArtHeight);
  EXPECT_EQ(Title().width, 256);
  EXPECT_LE(Title().height, 256);  // lines beyond 256 would land on the picture page
  for (const Pcx* p : {&Menu(), &Title()})
    for (uint8_t v : p->palette) EXPECT_EQ(v, ((v >> 2) << 2) | (v >> 6)) << "8-bit value " << int(v);
}

TEST_F(Artwork, PictureBanksAreMsxLevelsWithTheDefaultPaletteFirst) {
  const int msx[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7}, {5, 1, 1}, {2, 6, 7},
                          {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4}, {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};
  for (int i = 128; i < 256; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Menu().Dac(i, k) % 9, 0) << "entry " << i;
  for (int c = 0; c < 16; ++c)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Menu().Dac(128 + c, k), msx[c][k] * 9) << "colour " << c;
}

TEST_F(Artwork, InterfaceColoursFitTheirUses) {
  const Pcx& m = Menu();
  // Text carries the list background, which must be the panel face it is
  // drawn on (name line, dialog, panels), also under the file list's bar.
  EXPECT_TRUE(m.SameColour(ColorListBack, ColorErase));
  EXPECT_TRUE(m.SameColour(ColorListBack ^ ColorListBar, ColorErase ^ ColorListBar));
  EXPECT_FALSE(m.SameColour(ColorText ^ ColorListBar, ColorListBack ^ ColorListBar));
  EXPECT_FALSE(m.SameColour(ColorText, ColorListBack));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(m.Dac(ColorPreview, k), 63);  // white marks and frames
  // Every colour of the icon strip changes under the XOR 32 highlight.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 256; ++x) {
      if (x % 16 == 15) continue;
      const uint8_t c = At(x, y);
      ASSERT_LT(c, 32) << "icon pixel (" << x << "," << y << ") has no highlight partner of its own";
      EXPECT_FALSE(m.SameColour(c, c ^ ColorIconHighlight)) << "icon colour " << int(c) << " does not light up";
    }
}

// Pixels of 128 and more are picture colours: only the swatches of the
// colour window, the bank panel and the zoom window's palette row hold them.
TEST_F(Artwork, PictureColoursOnlyInSwatches) {
  auto swatch = [](int x, int y) {
    for (int i = 0; i < 16; ++i)
      if (ArtListSwatch(i).Contains(x, y)) return true;
    for (int b = 0; b < 8; ++b) {
      ArtRect m = ArtBankMark(b);
      if (x > m.X1 && x < m.X2 && y > m.Y1 && y < m.Y2) return true;
    }
    for (int c = 0; c < 16; ++c)
      if (x > ArtZoomWindow.X1 + ZoomMarkX(c) && x < ArtZoomWindow.X1 + ZoomMarkX(c + 1) &&
          y > ArtZoomWindow.Y1 + ZoomMarkY1 && y < ArtZoomWindow.Y1 + ZoomMarkY2)
        return true;
    return false;
  };
  int stray = 0;
  for (int y = 0; y < ArtHeight; ++y)
    for (int x = 0; x < ArtWidth; ++x)
      if (At(x, y) >= FirstPictureColor && !swatch(x, y) && ++stray < 5)
        ADD_FAILURE() << "picture colour at (" << x << "," << y << ")";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(At(ArtListSwatch(i), 3, 3), FirstPictureColor + i);
}

TEST_F(Artwork, EveryGlyphHasInkOnItsOwnBackground) {
  const uint8_t back = At(ArtGlyph('!'), 3, 0);
  EXPECT_EQ(back, ColorListBack);
  for (int c = 33; c <= 95; ++c) {
    const ArtRect g = ArtGlyph(static_cast<uint8_t>(c));
    int ink = 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint8_t v = At(g, x, y);
        EXPECT_TRUE(v == back || v == ColorText) << "glyph " << c;
        if (v != back) ++ink;
        if (x == 3 || y == 0) {
          EXPECT_EQ(v, back) << "glyph " << c << " touches its neighbour";
        }
      }
    EXPECT_GT(ink, 0) << "glyph " << c << " is empty";
  }
  // The digits, which the program draws most, differ from each other.
  for (int a = '0'; a <= '9'; ++a)
    for (int b = a + 1; b <= '9'; ++b) {
      bool differ = false;
      for (int y = 0; y < 7 && !differ; ++y)
        for (int x = 0; x < 4; ++x) differ |= At(ArtGlyph(a), x, y) != At(ArtGlyph(b), x, y);
      EXPECT_TRUE(differ) << char(a) << " and " << char(b);
    }
}

TEST_F(Artwork, CursorIsTransparentAroundAnArrowFromTheTopLeft) {
  int clear = 0;
  for (int y = 0; y < ArtCursor.Height(); ++y)
    for (int x = 0; x < ArtCursor.Width(); ++x) clear += At(ArtCursor, x, y) == ColorTransparent;
  EXPECT_GT(clear, 20);
  EXPECT_LT(clear, 56);
  EXPECT_NE(At(ArtCursor, 0, 0), ColorTransparent) << "the hot spot is the top-left pixel";
  EXPECT_EQ(At(ArtCursor, 7, 0), ColorTransparent);
  EXPECT_EQ(At(ArtCursor, 7, 7), ColorTransparent);
}

// Pieces put with PutBlock or PutIcon skip zero bytes: a zero would let the
// picture show through the panel.
TEST_F(Artwork, PanelsPutTransparentlyHaveNoHoles) {
  const ArtRect solid[] = {ArtColorEdit,   ArtColorList,     ArtBankPanel, ArtRadioOn, ArtRadioOff,
                           ArtZoomWindow,  ArtFileSeparator, ArtFileButtons, ArtRotatePanel};
  for (const ArtRect& r : solid)
    for (int y = r.Y1; y <= r.Y2; ++y)
      for (int x = r.X1; x <= r.X2; ++x) ASSERT_NE(At(x, y), 0) << "(" << x << "," << y << ")";
  bool differ = false;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) differ |= At(ArtRadioOn, x, y) != At(ArtRadioOff, x, y);
  EXPECT_TRUE(differ);
}

// A button is drawn to the edges of its rectangle, and the line around it is
// the erase colour, so the highlight frame drawn there and erased leaves the
// picture as it was.
struct Placed {
  const char* what;
  TButton button;
  ArtRect region;  // where it must lie
  int dx, dy;      // button point + (dx, dy) = artwork point
};

std::vector<Placed> AllButtons() {
  std::vector<Placed> v;
  for (int t = 1; t <= PanelTypeCount; ++t) {
    const TPanelButtons& p = PanelButtons[t - 1];
    if (t == PanelCopy) continue;  // its seven buttons are empty rectangles
    for (int i = 0; i < p.Count; ++i)
      v.push_back({"option panel", p.Buttons[i], ArtOptionPanel(t), ArtOptionPanel(t).X1 - PanelPictureX,
                   ArtOptionPanel(t).Y1 - (PanelPictureY - (PanelButtonY - 256))});
  }
  const TColorEditButtons& e = ColorEditButtons;
  for (const TButton& b : {e.RedDown, e.RedUp, e.BlueDown, e.BlueUp, e.GreenDown, e.GreenUp, e.RedSlider,
                           e.BlueSlider, e.GreenSlider})
    v.push_back({"colour editor", b, ArtColorEdit, ArtColorEdit.X1, ArtColorEdit.Y1});
  const TZoomButtons& z = ZoomButtons;
  for (const TButton& b : {z.Zoom2Button, z.Zoom4Button, z.Zoom8Button, z.Zoom16Button, z.ScrollUp, z.ScrollLeft,
                           z.ScrollRight, z.ScrollDown, z.GridButton})
    v.push_back({"zoom window", b, ArtZoomWindow, ArtZoomWindow.X1, ArtZoomWindow.Y1});
  const TFileButtons& f = FileButtons;
  const int fy = ArtFileButtons.Y1 - FilePieces[2].Line;
  for (const TButton& b : {f.UpButton, f.DownButton, f.LoadButton, f.SaveButton, f.TypeArea, f.TypeBoxes[0],
                           f.TypeBoxes[1], f.TypeBoxes[2], f.TypeBoxes[3], f.TypeBoxes[4]})
    v.push_back({"file window", b, ArtFileButtons, ArtFileButtons.X1, fy});
  const TRotateButtons& r = RotateButtons;
  for (const TButton& b : {r.ArrowUp, r.ArrowLeft, r.ArrowDown, r.ArrowRight})
    v.push_back({"rotate panel", b, ArtRotatePanel, ArtRotatePanel.X1, ArtRotatePanel.Y1});
  // The dialog's buttons come from their own pieces, copied to 4-column units.
  v.push_back({"yes", YesButton, ArtYesButton, ArtYesButton.X1 - ((DialogX + DialogYesDX) / 4 * 4 - DialogX),
               ArtYesButton.Y1 - DialogButtonDY});
  v.push_back({"no", NoButton, ArtNoButton, ArtNoButton.X1 - ((DialogX + DialogNoDX) / 4 * 4 - DialogX),
               ArtNoButton.Y1 - DialogButtonDY});
  return v;
}

TEST_F(Artwork, ButtonsLieInTheirRegionsAndAreDrawnThere) {
  for (const Placed& p : AllButtons()) {
    const TButton& b = p.button;
    const ArtRect r{static_cast<int16_t>(b.X1 + p.dx), static_cast<int16_t>(b.Y1 + p.dy),
                    static_cast<int16_t>(b.X2 + p.dx), static_cast<int16_t>(b.Y2 + p.dy)};
    SCOPED_TRACE(std::string(p.what) + " button at (" + std::to_string(b.X1) + "," + std::to_string(b.Y1) + ")");
    ASSERT_TRUE(p.region.Contains(r));
    if (!b.Highlight) continue;
    // The highlight frame lies one pixel outside: inside the region and
    // the panel face there, so erasing it in colour 66 restores the art.
    ASSERT_TRUE(p.region.Contains(ArtRect{static_cast<int16_t>(r.X1 - 1), static_cast<int16_t>(r.Y1 - 1),
                                          static_cast<int16_t>(r.X2 + 1), static_cast<int16_t>(r.Y2 + 1)}));
    for (int x = r.X1 - 1; x <= r.X2 + 1; ++x) {
      EXPECT_EQ(At(x, r.Y1 - 1), ColorErase) << "x " << x;
      EXPECT_EQ(At(x, r.Y2 + 1), ColorErase) << "x " << x;
    }
    for (int y = r.Y1; y <= r.Y2; ++y) {
      EXPECT_EQ(At(r.X1 - 1, y), ColorErase) << "y " << y;
      EXPECT_EQ(At(r.X2 + 1, y), ColorErase) << "y " << y;
    }
    // The button itself reaches its rectangle's edges.
    const int mx = (r.X1 + r.X2) / 2, my = (r.Y1 + r.Y2) / 2;
    EXPECT_NE(At(mx, r.Y1), ColorErase);
    EXPECT_NE(At(mx, r.Y2), ColorErase);
    EXPECT_NE(At(r.X1, my), ColorErase);
    EXPECT_NE(At(r.X2, my), ColorErase);
  }
}

TEST_F(Artwork, ProgramDrawnPartsHaveTheirPlaces) {
  // Option panels: the settings' bars lie in the panel picture and start
  // out in the erase colour.
  const ArtRect grid = ArtOptionPanel(PanelGrid);
  const int gx = grid.X1 - PanelPictureX, gy = grid.Y1 - (PanelPictureY - (PanelButtonY - 256)) - PanelButtonY;
  for (int y : {GridXBarY1, GridXBarY2, GridYBarY1, GridYBarY2})
    for (int x : {GridBarX1, GridBarX2}) EXPECT_EQ(At(x + gx, y + gy), ColorErase);
  // Colour editor bars and the closed preview area.
  for (int top : {ColorEditRedTop, ColorEditGreenTop, ColorEditBlueTop})
    for (int x = ColorEditBarX1; x <= ColorEditBarX2; ++x)
      EXPECT_EQ(At(ArtColorEdit, x, top), ColorErase);
  const uint8_t preview = At(ArtColorEdit, ColorEditPreviewX, ColorEditPreviewY);
  EXPECT_NE(preview, ColorErase);
  // Flooding the preview stays inside the editor: walk its 4-connected area.
  std::vector<std::pair<int, int>> todo{{ColorEditPreviewX, ColorEditPreviewY}};
  std::vector<bool> seen(ArtColorEdit.Width() * ArtColorEdit.Height());
  int area = 0;
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    ASSERT_TRUE(x > 0 && y > 0 && x < ArtColorEdit.Width() - 1 && y < ArtColorEdit.Height() - 1);
    if (seen[y * ArtColorEdit.Width() + x] || At(ArtColorEdit, x, y) != preview) continue;
    seen[y * ArtColorEdit.Width() + x] = true;
    ++area;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  EXPECT_GT(area, 100);
  // Coordinates window: the number fields have the glyphs' background.
  for (const CoordPoint& p : {CoordCursorX, CoordCursorY, CoordStartX, CoordStartY, CoordDistX, CoordDistY})
    for (int x = 0; x < 12; ++x) EXPECT_TRUE(Menu().SameColour(At(ArtCoordWindow, p.X + x, p.Y + 3), ColorListBack));
  // Zoom palette row: the mark lines are the erase colour, the swatches bank 0.
  for (int c = 0; c <= 16; ++c) EXPECT_EQ(At(ArtZoomWindow, ZoomMarkX(c), ZoomMarkY1 + 5), ColorErase);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(At(ArtZoomWindow, ZoomMarkX(c) + 3, 8), FirstPictureColor + c);
  // Colour list: the lines between swatches are what erases the mark.
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(At(ArtColorList, 8, 8 + 8 * i), ColorSwatchFrame);
  // Bank marks start unmarked: start-up draws the current one.
  for (int b = 0; b < 8; ++b) EXPECT_EQ(At(ArtBankMark(b).X1, ArtBankMark(b).Y1 + 3), ColorErase);
}

// The file window is put together from the zoom window's picture and three
// pieces, each put with zero bytes transparent. Put together here the same
// way: the zoom window's palette row must be covered, and where the window
// writes text the art must already be the text's background.
TEST_F(Artwork, FileWindowAndDialogAsAssembled) {
  std::vector<uint8_t> win(ArtZoomWindow.Width() * ArtZoomWindow.Height(), 0);
  for (const FilePiece& p : FilePieces)
    for (int y = 0; y < p.Source.Height(); ++y)
      for (int x = 0; x < p.Source.Width(); ++x) {
        const uint8_t v = At(p.Source, x, y);
        if (v != 0 && p.Line + y < ArtZoomWindow.Height()) win[(p.Line + y) * ArtZoomWindow.Width() + x] = v;
      }
  auto w = [&](int x, int y) { return win[y * ArtZoomWindow.Width() + x]; };
  for (int y = 0; y < ArtZoomWindow.Height(); ++y)
    for (int x = 0; x < ArtZoomWindow.Width(); ++x)
      ASSERT_LT(w(x, y), FirstPictureColor) << "(" << x << "," << y << ") of the file window";
  const int right = FileWinWidth - 6;
  struct Area {
    int y1, y2;
  };
  for (Area a : {Area{FilePathY, FilePathBottom}, Area{FileListTop - FileWinTop, FileListTop - FileWinTop + 80},
                 Area{FileNameY, FileNameBottom}})
    for (int y = a.y1; y <= a.y2; ++y)
      for (int x = FileListX - 1; x <= right; ++x)
        ASSERT_TRUE(Menu().SameColour(w(x, y), ColorListBack)) << "(" << x << "," << y << ") of the file window";
  // The dialog: both text lines, as long as the longest quit message.
  const int tx = DialogPictureColumn(DialogTextDX);
  for (int dy : {DialogLine1DY, DialogLine2DY})
    for (int y = dy; y < dy + 7; ++y)
      for (int x = tx; x < tx + 4 * DialogTextChars; ++x)
        ASSERT_TRUE(Menu().SameColour(At(ArtDialog, x, y), ColorListBack)) << "dialog (" << x << "," << y << ")";
  EXPECT_LE(tx + 4 * DialogTextChars, ArtDialog.Width() - 2);
}

// The title rises out of colour 0 and stands between lines of colour 0:
// its first line and everything below the split line are colour 0.
TEST_F(Artwork, TitleMeltsIntoColourZeroAtTopAndSplit) {
  const Pcx& t = Title();
  for (int x = 0; x < t.width; ++x) EXPECT_EQ(t.At(x, 0), 0);
  for (int y = 175; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) ASSERT_EQ(t.At(x, y), 0) << "(" << x << "," << y << ")";
  int colours = 0;
  std::array<bool, 256> used{};
  for (uint8_t v : t.pixels)
    if (!used[v]) used[v] = true, ++colours;
  EXPECT_GT(colours, 64);
}

}  // namespace
