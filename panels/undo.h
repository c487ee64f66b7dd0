// Undo and redo of the picture being edited. The main loop hands every
// change to the picture to Record after a pass in which something ran (a
// tool, a panel, a key command); Record compares page 2 and the DAC with the
// copy kept since the last step and stores what differs as one step of the
// shown slot's history. The picture is read as it lies under the cursor and
// the windows, from what they keep of it, without taking them off the
// screen. Undo and Redo draw the way the other panels do: cursor and
// windows off the picture while it changes, back on after.
#pragma once
#include <cstdint>
#include <vector>

#include "base/history.h"
#include "display/slot_pages.h"

class TPictureUndo {
 public:
  PictureHistory History{SlotCount};

  // Takes the first copy of the picture; at the end of start-up.
  void Init();
  // Records what changed since the last step as one step. When the shown
  // slot is no longer the one the copy was taken of (a picture swap), the
  // copy is taken afresh and nothing is recorded: a swap is no change.
  void Record();
  // Record first, then one step back or forward in the shown slot's
  // history. False when there is none.
  bool Undo();
  bool Redo();
  // The copy of the picture the next step is measured against.
  const std::vector<uint8_t>& Copy() const { return copy_; }
  int16_t CopySlot() const { return copy_slot_; }
  // Back to the state before Init: no copy, no steps (a new run).
  void Reset();

 private:
  void TakeCopy();
  void RecordChange();
  bool Step(bool forward);

  std::vector<uint8_t> copy_;
  std::vector<uint8_t> now_;
  std::vector<ImageSpan> spans_;
  int16_t copy_slot_ = -1;
};

