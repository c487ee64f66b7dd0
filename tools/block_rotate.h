// The block rotate tool: the pixels of a selected rectangle shift round one
// pixel at a time, the column or line pushed out at one edge coming back in
// at the other, worked with the four arrows of a small panel at the bottom
// of the screen.
#pragma once
#include <cstdint>

#include "display/blocks.h"
#include "panels/buttons.h"
#include "tools/rotate_layout.h"

class TRotatePanel {
 public:
  int16_t X = RotatePanelX;
  int16_t Y = RotatePanelY;  // set again at each use
  TButton ArrowUp = RotateButtons.ArrowUp;
  TButton ArrowLeft = RotateButtons.ArrowLeft;
  TButton ArrowDown = RotateButtons.ArrowDown;
  TButton ArrowRight = RotateButtons.ArrowRight;
  BlockHandle ArrowArt;    // the panel's picture, 48 x 37
  BlockHandle BlockBody;   // the rectangle less one column or line
  BlockHandle BlockEdge;   // one column or line of the rectangle
  BlockHandle ArrowUnder;  // the picture under the panel

  // Runs the panel over the ordered selection until the right button goes
  // down; returns with it still down.
  void Run(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  // Saves the picture under the panel, draws the panel and the highlight of
  // the button last hit, and shows the cursor.
  void Show();
  // One pixel round; a rectangle one column wide (left, right) or one line
  // high (up, down) stays as it is.
  void RotateUp(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void RotateDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void RotateLeft(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void RotateRight(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

 private:
  // The course the four share: the panel off the page, body and edge read
  // and put back where they go, the panel drawn again.
  void Shift(const int16_t body[4], const int16_t edge[4], int16_t bodyX, int16_t bodyY, int16_t edgeX,
             int16_t edgeY);
};


// Tool 7: a rectangle chosen with the rubber box, then the panel.
void DrawRotatePart();
