// One mouse button of the window front end as the program is to see it. The
// program reads the buttons once a frame, so a click shorter than a frame
// (a touchpad tap, a synthetic click) would go down and up between two reads
// and be lost, or seen by one read only. Every press is therefore passed on
// for at least kFrames frames before its release follows, and every release
// for as long before the next press; changes that come quicker wait their
// turn, in order. Kept apart from SDL so that it can be tested.
#pragma once
#include <cstdint>

namespace front {

class ButtonHold {
 public:
  static constexpr int kFrames = 2;

  // The host's button went down or up. True when the state to pass on
  // changed now (read it with down()).
  bool Change(bool down);
  // A frame has passed (a retrace). True when a held change is due now.
  bool Frame();
  // The state the emulated mouse is to have.
  bool down() const { return down_; }
  // Up, with nothing waiting (the pointer left the window).
  void Reset();

 private:
  bool Apply();

  // Changes not passed on yet; at most this many, so that a stream of
  // clicks the program cannot keep up with does not pile up.
  static constexpr int kMaxPending = 8;
  bool down_ = false;
  int frames_ = kFrames;  // frames since down_ last changed
  bool pending_[kMaxPending] = {};
  int pending_count_ = 0;
};

}  // namespace front
