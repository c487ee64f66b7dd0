#include "frontends/common/button_hold.h"

#include <utility>

namespace front {

bool ButtonHold::Change(bool down, uint64_t polls) {
  const bool last = pending_count_ > 0 ? pending_[pending_count_ - 1] : down_;
  if (down == last) return false;  // nothing new (a release after a Reset)
  if (pending_count_ == kMaxPending) {
    // Full: the oldest press and release go as one lost click; the state the
    // button ends in is kept.
    for (int i = 2; i < pending_count_; ++i) pending_[i - 2] = pending_[i];
    pending_count_ -= 2;
  }
  pending_[pending_count_++] = down;
  return Apply(polls);
}

bool ButtonHold::Update(uint64_t polls) { return Apply(polls); }

bool ButtonHold::Apply(uint64_t polls) {
  if (held_ && polls != changed_at_) held_ = false;  // a poll has seen it
  if (pending_count_ == 0 || held_) return false;
  down_ = pending_[0];
  for (int i = 1; i < pending_count_; ++i) pending_[i - 1] = pending_[i];
  --pending_count_;
  held_ = true;
  changed_at_ = polls;
  return true;
}

void ButtonHold::Reset() {
  down_ = false;
  held_ = false;
  pending_count_ = 0;
}

void HoldAtPolls(pc::MouseDevice& mouse, ButtonHold (&holds)[3], std::function<void()> also) {
  mouse.SetPollHook([&mouse, &holds, also = std::move(also)] {
    for (int b = 0; b < 3; ++b)
      if (holds[b].Update(mouse.Polls())) mouse.SetButton(b, holds[b].down());
    if (also) also();
  });
}

}  // namespace front
