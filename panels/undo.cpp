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

// The picture as it lies under the cursor and the windows, read without
// taking them off the screen: what each would put back goes into the image
// instead, in the order they go off (the cursor, which may lie over the
// windows, first). Where they would be put back on another page than the
// picture's they are taken off and put back as for a step.
void ReadBarePicture(uint8_t* image) {
  if (!PictureIsWorkPage()) {
    PictureBare bare;
    ReadPictureImage(image);
    return;
  }
  ReadPictureImage(image);
  const TCursor& mouse = Panels().Mouse;
  if (mouse.Visible) PutBlockIntoPictureImage(image, mouse.UnderX, mouse.UnderY, mouse.Under.Pointer);
  const TCoordWindow& coordinates = Panels().CoordWindow;
  if (coordinates.Shown) PutBlockIntoPictureImage(image, coordinates.X, coordinates.Y, coordinates.CoordUnder.Pointer);
  const TColorWindow& colours = Panels().ColorWindow;
  if (colours.Shown) {
    PutBlockIntoPictureImage(image, colours.PanelX, colours.PanelY, colours.PanelUnder.Pointer);
    PutBlockIntoPictureImage(image, colours.BankX, colours.BankY, colours.BankUnder.Pointer);
  }
}

}  // namespace

void TPictureUndo::Init() { TakeCopy(); }

void TPictureUndo::Reset() {
  History.Clear();
  copy_.clear();
  now_.clear();
  copy_slot_ = -1;
}

void TPictureUndo::TakeCopy() {
  copy_.resize(PictureImageBytes);
  ReadBarePicture(copy_.data());
  copy_slot_ = Display().PictureSlot;
}

void TPictureUndo::RecordChange() {
  if (copy_.size() != PictureImageBytes || copy_slot_ != Display().PictureSlot) {
    TakeCopy();
    return;
  }
  now_.resize(PictureImageBytes);
  ReadBarePicture(now_.data());
  if (History.Record(copy_slot_, copy_.data(), now_.data(), PictureImageBytes)) {
    copy_.swap(now_);
    if (Panels().PictureChangeHook) Panels().PictureChangeHook(copy_slot_, copy_);
  }
}

void TPictureUndo::Record() { RecordChange(); }

bool TPictureUndo::Step(bool forward) {
  PictureBare bare;
  RecordChange();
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
