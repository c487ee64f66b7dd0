#include "frontends/common/button_hold.h"

namespace front {

bool ButtonHold::Change(bool down) {
  const bool last = pending_count_ > 0 ? pending_[pending_count_ - 1] : down_;
  if (down == last) return false;  // nothing new (a release after a Reset)
  if (pending_count_ == kMaxPending) {
    // Full: the oldest press and release go as one lost click; the state the
    // button ends in is kept.
    for (int i = 2; i < pending_count_; ++i) pending_[i - 2] = pending_[i];
    pending_count_ -= 2;
  }
  pending_[pending_count_++] = down;
  return Apply();
}

bool ButtonHold::Frame() {
  if (frames_ < kFrames) ++frames_;
  return Apply();
}

bool ButtonHold::Apply() {
  if (pending_count_ == 0 || frames_ < kFrames) return false;
  down_ = pending_[0];
  for (int i = 1; i < pending_count_; ++i) pending_[i - 1] = pending_[i];
  --pending_count_;
  frames_ = 0;
  return true;
}

void ButtonHold::Reset() {
  down_ = false;
  frames_ = kFrames;
  pending_count_ = 0;
}

}  // namespace front
