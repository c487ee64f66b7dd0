// The zoom window: the magnifier of tool 11. A 96 x 96 view shows a
// rectangle of the picture 2, 4, 8 or 16 times enlarged, with or without grid
// lines; an XOR frame on the picture marks that rectangle. A left click in
// the view paints the picture pixel under it, a click outside the window
// switches follow mode, the arrows scroll, the palette row picks the drawing
// colour (and opens the colour editor on a right click); any other right
// click closes the window. The window parks at the left or the right edge
// and changes sides when the viewed rectangle comes under it.
#pragma once
#include <cstdint>

#include "display/blocks.h"
#include "panels/buttons.h"
#include "panels/zoom_layout.h"

// A plain record without a constructor: its one instance is initialised
// data, and factor, grid, view and side persist from one opening to the next.
struct TZoomWindow {
  uint8_t LeftX = ZoomLeftX;    // column of the window parked at the left
  uint8_t RightX = ZoomRightX;  // column of the window parked at the right
  uint8_t ZoomX = ZoomRightX;   // current left column: LeftX or RightX
  uint8_t ZoomY = 55;           // top line; Run puts the window on the bottom edge
  uint8_t ViewW = 24;           // the viewed rectangle in picture pixels
  uint8_t ViewH = 24;
  int16_t ViewX = 0;            // its top-left corner
  int16_t ViewY = 0;
  uint8_t Factor = 4;           // magnification 2, 4, 8 or 16
  uint8_t FactorShift = 2;      // log2 of Factor
  uint8_t Grid = 1;             // 1: magnified pixels are separated by grid lines
  TButton Zoom2Button = ZoomButtons.Zoom2Button;
  TButton Zoom4Button = ZoomButtons.Zoom4Button;
  TButton Zoom8Button = ZoomButtons.Zoom8Button;
  TButton Zoom16Button = ZoomButtons.Zoom16Button;
  TButton ScrollUp = ZoomButtons.ScrollUp;
  TButton ScrollLeft = ZoomButtons.ScrollLeft;
  TButton ScrollRight = ZoomButtons.ScrollRight;
  TButton ScrollDown = ZoomButtons.ScrollDown;
  TButton GridButton = ZoomButtons.GridButton;
  void (*Renderer)() = nullptr;  // the render procedure of Factor
  BlockHandle ZoomUnder;         // the picture under the window while it is open

  // Opens the window, handles the user until a right click outside the
  // palette row, and closes it with the picture put back.
  void Run();
  // The parts of Run around its loop: the colour window hidden, the window
  // put on the bottom edge with the view frame and the view drawn; and all
  // of it taken away again, the picture put back and the colour window shown.
  void Open(bool animate);
  void Close();
  // Saves the picture under the window and draws it with the colour mark;
  // animated, it slides up from the bottom edge 8 lines a frame.
  void Draw(bool animate);
  // New top-left corner of the viewed rectangle: clamped to the page, the
  // window re-parked when the rectangle comes under it, the view rendered.
  void SetView(int16_t x, int16_t y);
  // SetView for the arrow buttons: the cursor moves with a window that
  // changes sides, and a fresh press pauses 250 ms before the repeat.
  void Scroll(int16_t x, int16_t y);
  // Paints the picture pixel under a click at (mx, my) in the view.
  void EditPixel(int16_t mx, int16_t my);
  // Changes the magnification (f is 2, 4, 8 or 16; the same one does nothing).
  void SetFactor(uint8_t f);
  // SetFactor without the test for an unchanged factor: view size, shift
  // and renderer are set from f and the view is drawn anew.
  void ApplyFactor(uint8_t f);
  void ToggleGrid();
  // Chooses CurrentColor from the palette row at column mx.
  void PickColor(int16_t mx);

  // The XOR frame around the viewed rectangle on the picture; drawing it
  // twice removes it. The cursor is left to the caller.
  void XorFrame() const;
  // The frame around the current colour's swatch in `colour`.
  void DrawMark(uint8_t colour) const;
  // The whole view in colour 66, the colour of the grid lines.
  void FillView() const;
  // Calls Renderer, if one is set.
  void Render() const;
};


// Tool 11: runs the zoom window.
void ZoomTool();

// Fill the view from the viewed rectangle of the work page, one per factor,
// writing whole plane bytes under the map mask. With the grid on they leave
// the grid pixels alone, so the colour 66 filled in before stays there.
void RenderZoom2();
void RenderZoom4();
void RenderZoom8();
void RenderZoom16();
