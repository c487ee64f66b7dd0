#include "tools/floating_block.h"

#include <algorithm>

#include "display/pages.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"

void FloatingBlock::Begin() {
  CopyPage(2, 3);
  SelectPage(3);
  Panels().Mouse.Show(true);
}

void FloatingBlock::BeginPass(bool left_stamps) {
  Panels().Mouse.WaitMoveOrPress();
  Panels().CoordWindow.Hide();
  Panels().Mouse.Show(false);
  if (!(left_stamps && Panels().Mouse.LeftButton)) Restore();
}

void FloatingBlock::EndPass(int16_t width, int16_t height) {
  TCoordWindow& coordinates = Panels().CoordWindow;
  Panels().Mouse.Show(true);
  coordinates.Show();
  coordinates.DistX = width;
  coordinates.DistY = height;
  coordinates.Refresh();
  if (coordinates.CursorOver) coordinates.Jump();
  // The cursor is drawn on the page it will be taken off again: at the
  // bottom it reaches into the lines below the work page, which are another
  // page for page 2 than for page 3.
  CopyPage(3, 2);
}

void FloatingBlock::End() {
  Panels().Mouse.Show(false);
  CopyPage(3, 2);
  SelectPage(2);
}

void FloatingBlock::Reserve(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  under_.Allocate(x1, y1, x2, y2);
  reserved_ = true;
}

void FloatingBlock::Save(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!reserved_) under_.Allocate(x1, y1, x2, y2);
  GetBlock(x1, y1, x2, y2, under_.get());
  under_x_ = std::min(x1, x2);
  under_y_ = std::min(y1, y2);
}

void FloatingBlock::Restore() {
  if (under_.get() != nullptr) PutBlockOpaque(under_x_, under_y_, under_.get());
}
