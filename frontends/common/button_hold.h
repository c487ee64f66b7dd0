// One mouse button of a front end as the program is to see it. The program
// polls the mouse once a frame, so a click shorter than a frame (a touchpad
// tap, a synthetic click) would go down and up between two polls and be
// lost. Every press is therefore passed on until one poll of the program has
// seen it, and its release as long, before the next change follows; changes
// that come quicker wait their turn, in order. A quick click is so seen by
// exactly one poll, a longer one for as long as it lasts. The polls are
// counted by the mouse device (MouseDevice::Polls), and the held changes
// are passed on at the start of a poll (MouseDevice::SetPollHook), so that
// the button reads a pass makes after its poll see what the poll saw. Kept
// apart from the window so that it can be tested.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/mouse.h"

namespace front {

class ButtonHold {
 public:
  // The host's button went down or up; polls is the device's count of the
  // program's polls now. True when the state to pass on changed now (read
  // it with down()).
  bool Change(bool down, uint64_t polls);
  // A poll is starting; polls counts those before it. True when a held
  // change is passed on now.
  bool Update(uint64_t polls);
  // The state the emulated mouse is to have.
  bool down() const { return down_; }
  // Up, with nothing waiting (the pointer left the window).
  void Reset();

 private:
  bool Apply(uint64_t polls);

  // Changes not passed on yet; at most this many, so that a stream of
  // clicks the program cannot keep up with does not pile up.
  static constexpr int kMaxPending = 8;
  bool down_ = false;
  bool held_ = false;          // down_ changed and no poll has seen it yet
  uint64_t changed_at_ = 0;    // the poll count when down_ last changed
  bool pending_[kMaxPending] = {};
  int pending_count_ = 0;
};

// Makes the device pass on the held changes of the three buttons (left,
// right, middle) at the start of each poll, then call also (when set); once
// per device is enough, again is harmless. The holds must live as long as
// the device is polled.
void HoldAtPolls(pc::MouseDevice& mouse, ButtonHold (&holds)[3], std::function<void()> also = {});

}  // namespace front
