// A block that floats over the picture with the cursor, as the block copy
// and the block stretch tools move it: composed on page 3 and shown whole on
// page 2 after every pass, the page under it saved before it is drawn and
// put back before it moves, the coordinates window measuring it.
#pragma once
#include <cstdint>
#include <utility>

#include "display/blocks.h"

class FloatingBlock {
 public:
  // The session starts: page 3 holds a copy of the picture and is the work
  // page, the cursor drawn on it.
  void Begin();
  // One pass: waits for a move or a press, takes the block of the last pass
  // off again (unless the left button is down and `left_stamps`: then it
  // stays as a stamp), lets `place` save the page under the new one (Save)
  // and draw it, and shows the page with the coordinates window measuring
  // what `place` returned.
  template <class Place>
  void Pass(bool left_stamps, Place place) {
    BeginPass(left_stamps);
    const std::pair<int16_t, int16_t> size = place();
    EndPass(size.first, size.second);
  }
  // Page 3 shown a last time and page 2 the work page again; the cursor is
  // hidden.
  void End();

  // Keeps the page under the rectangle, to be put back at its top-left
  // corner: in the reserved block, or else in one allocated for it.
  void Save(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  // One block for every Save of the session, allocated at once for the
  // largest rectangle.
  void Reserve(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  // Puts the page saved last back (nothing before the first Save).
  void Restore();

 private:
  void BeginPass(bool left_stamps);
  void EndPass(int16_t width, int16_t height);

  OwnedBlock under_;
  bool reserved_ = false;
  int16_t under_x_ = 0, under_y_ = 0;
};
