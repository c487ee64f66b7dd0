// Fixture of the colour window and colour editor tests: the cursor fixture's
// fresh PC with a stand-in artwork on page 0 (list panel, bank panel and
// editor at their places, every other pixel a distinct non-zero value), a
// patterned picture on page 2, and the colour window created as start-up
// does.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "base/state.h"
#include "cursor_fixture.h"
#include "display/artwork.h"
#include "panels/color_edit.h"
#include "panels/color_window.h"
#include "panels/panel_state.h"
#include "platform/mouse.h"

namespace cursor_test {

class ColorFixture : public CursorFixture {
 protected:
  // The stand-in preview: a closed area of this colour inside a ring.
  static constexpr uint8_t kPreview = 71, kRing = 69;
  static constexpr int kPreviewX1 = 81, kPreviewY1 = 6, kPreviewX2 = 98, kPreviewY2 = 30;  // editor-relative

  void SetUp() override {
    CursorFixture::SetUp();
    Base().CurrentColor = 128;
    PatternPage(0, 1);  // 1..128, never 0
    MakeArtwork();
    MakeCursorShape();
    PatternPage(2);
    SelectPage(0);
    Panels().ColorWindow.Init();
    SelectPage(2);
  }
  void TearDown() override {
    Panels().ColorWindow.Done();
    FreeBlock(Panels().ColorEdit.EditArt);
    FreeBlock(Panels().ColorEdit.EditUnder);
    CursorFixture::TearDown();
  }

  // List swatches in 128 + i, the separators (where the current-colour mark
  // lies) in 6, the bank marks in 66, and the editor's preview area.
  void MakeArtwork() {
    for (int i = 0; i < 16; ++i) {
      const ArtRect s = ArtListSwatch(i);
      for (int y = s.Y1; y <= s.Y2; ++y)
        for (int x = s.X1; x <= s.X2; ++x) SetPixel(0, x, y, static_cast<uint8_t>(128 + i));
    }
    for (int c = 0; c <= 16; ++c)
      for (int x = 239; x <= 254; ++x) SetPixel(0, x, 60 + 8 * c, 6);
    for (int y = 60; y <= 188; ++y) {
      SetPixel(0, 239, y, 6);
      SetPixel(0, 254, y, 6);
    }
    for (int b = 0; b < 8; ++b) Frame0(ArtBankMark(b), 66);
    const int ex = ArtColorEdit.X1, ey = ArtColorEdit.Y1;
    for (int y = kPreviewY1 - 1; y <= kPreviewY2 + 1; ++y)
      for (int x = kPreviewX1 - 1; x <= kPreviewX2 + 1; ++x) {
        const bool inside = x >= kPreviewX1 && x <= kPreviewX2 && y >= kPreviewY1 && y <= kPreviewY2;
        SetPixel(0, ex + x, ey + y, inside ? kPreview : kRing);
      }
  }
  void Frame0(const ArtRect& r, uint8_t v) {
    for (int x = r.X1; x <= r.X2; ++x) {
      SetPixel(0, x, r.Y1, v);
      SetPixel(0, x, r.Y2, v);
    }
    for (int y = r.Y1; y <= r.Y2; ++y) {
      SetPixel(0, r.X1, y, v);
      SetPixel(0, r.X2, y, v);
    }
  }
  // True when every pixel of the frame (x1, y1)-(x2, y2) of page `page` is v.
  bool FrameIs(int page, int x1, int y1, int x2, int y2, uint8_t v) {
    for (int x = x1; x <= x2; ++x)
      if (Pixel(page, x, y1) != v || Pixel(page, x, y2) != v) return false;
    for (int y = y1; y <= y2; ++y)
      if (Pixel(page, x1, y) != v || Pixel(page, x2, y) != v) return false;
    return true;
  }

  // The cursor at (x, y) with the buttons as given, as a poll would have
  // left them, so the next poll sees no change.
  void Hold(int16_t x, int16_t y, bool left, bool right) {
    PlaceCursor(x, y);
    mouse().SetButton(pc::MouseDevice::kLeft, left);
    mouse().SetButton(pc::MouseDevice::kRight, right);
    Panels().Mouse.LeftButton = left;
    Panels().Mouse.RightButton = right;
    Panels().Mouse.LastButtons = mouse().Buttons();
  }
  void Left(bool down) { Button(pc::MouseDevice::kLeft, down); }
  void Right(bool down) { Button(pc::MouseDevice::kRight, down); }
  // Motion to the absolute point (x, y), seen by the next poll.
  void MoveTo(int x, int y) {
    Frame([x, y](pc::Machine& m) { m.mouse.AddMotion(x - Panels().Mouse.RawX, y - Panels().Mouse.RawY); });
  }

  uint8_t ListArt(int x, int y) { return Pixel(0, ArtColorList.X1 + x, ArtColorList.Y1 + y); }
  uint8_t BankArt(int x, int y) { return Pixel(0, ArtBankPanel.X1 + x, ArtBankPanel.Y1 + y); }
  uint8_t EditArt(int x, int y) { return Pixel(0, ArtColorEdit.X1 + x, ArtColorEdit.Y1 + y); }
};

}  // namespace cursor_test
