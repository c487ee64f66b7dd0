// Undo and redo: the copy of the shown picture, the steps recorded against
// it, and their drawing with the cursor and the windows taken off first.
#include "panels/undo.h"

#include "display/display_state.h"
#include "display/picture_image.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"


namespace {

// Takes the cursor, the coordinates window and the colour window off the
// picture for as long as it lives, and puts them back as they were. The
// cursor, which lies over both windows, goes first and comes back last, so
// the windows need not take it off and put it back themselves.
class PictureBare {
 public:
  PictureBare() : cursor_(Panels().Mouse.Visible), colours_(Panels().ColorWindow.Shown), coordinates_(Panels().CoordWindow.Shown) {
    if (cursor_) Panels().Mouse.Show(false);
    if (coordinates_) Panels().CoordWindow.Hide();
    if (colours_) Panels().ColorWindow.Hide();
  }
  ~PictureBare() {
    if (colours_) Panels().ColorWindow.Show();
    if (coordinates_) Panels().CoordWindow.Show();
    if (cursor_) Panels().Mouse.Show(true);
  }
  PictureBare(const PictureBare&) = delete;
  PictureBare& operator=(const PictureBare&) = delete;

 private:
  bool cursor_, colours_, coordinates_;
};

}  // namespace

void TPictureUndo::Init() {
  PictureBare bare;
  TakeCopy();
}

void TPictureUndo::Reset() {
  History.Clear();
  copy_.clear();
  now_.clear();
  copy_slot_ = -1;
}

void TPictureUndo::TakeCopy() {
  copy_.resize(PictureImageBytes);
  ReadPictureImage(copy_.data());
  copy_slot_ = Display().PictureSlot;
}

void TPictureUndo::RecordHidden() {
  if (copy_.size() != PictureImageBytes || copy_slot_ != Display().PictureSlot) {
    TakeCopy();
    return;
  }
  now_.resize(PictureImageBytes);
  ReadPictureImage(now_.data());
  if (History.Record(copy_slot_, copy_.data(), now_.data(), PictureImageBytes)) {
    copy_.swap(now_);
    if (Panels().PictureChangeHook) Panels().PictureChangeHook(copy_slot_, copy_);
  }
}

void TPictureUndo::Record() {
  PictureBare bare;
  RecordHidden();
}

bool TPictureUndo::Step(bool forward) {
  PictureBare bare;
  RecordHidden();
  spans_.clear();
  const bool done = forward ? History.Redo(copy_slot_, copy_.data(), copy_.size(), &spans_)
                            : History.Undo(copy_slot_, copy_.data(), copy_.size(), &spans_);
  if (!done) return false;
  WritePictureImage(copy_.data(), spans_);
  if (Panels().PictureChangeHook) Panels().PictureChangeHook(copy_slot_, copy_);
  return true;
}

bool TPictureUndo::Undo() { return Step(false); }

bool TPictureUndo::Redo() { return Step(true); }
