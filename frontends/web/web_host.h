// The browser front end: the program's screen on a canvas, its mouse and
// keyboard from the page's events, real time paced against the machine's
// virtual clock. The program's waits (retrace, delays, key waits) hand the
// browser its turn through Asyncify, so the page stays responsive while the
// program runs unchanged. The page's side lives in page.js.
#pragma once
#include <cstdint>
#include <vector>

#include "frontends/common/button_hold.h"
#include "frontends/common/screen_zoom.h"
#include "frontends/common/view.h"
#include "frontends/web/pointer_steer.h"
#include "platform/host.h"

namespace front {

class WebHost : public pc::Host {
 public:
  WebHost();

  // Input from the page, taken between the program's turns; the machine
  // sees it at the next pump (retrace, delay, key wait).
  void QueueKey(uint16_t bios_code);
  // Ctrl with the key of this KeyboardEvent.code: Equal or NumpadAdd, Minus
  // or NumpadSubtract, Digit0 or Numpad0 make the magnified view one step
  // larger, smaller, or the whole screen. False for other keys.
  bool ZoomKey(const char* dom_code);
  // Pointer motion in CSS pixels while the canvas shows the screen's 256
  // pixels across shown_w x shown_h CSS pixels.
  void QueueMotion(int dx, int dy, int shown_w, int shown_h);
  // Without Pointer Lock: the pointer is on screen pixel (x, y); lost, the
  // program's cursor is found again first (the pointer came back over the
  // screen).
  void QueuePointer(int x, int y, bool lost);
  void QueueButton(int button, bool down);
  // The page took or lost the pointer: kFree, kLocked (Pointer Lock,
  // relative motion) or kAbsolute (no lock: the cursor follows the pointer).
  enum Capture : int { kFree = 0, kLocked = 1, kAbsolute = 2 };
  void SetCaptured(Capture how);
  // The canvas needs drawing again (resized, shown again).
  void Redraw() { redraw_ = true; }

  bool graphics() const { return graphics_; }
  uint64_t retraces() const { return retraces_; }
  uint64_t presents() const { return presents_; }

  void OnRetrace(pc::Machine& m) override;
  void OnDelay(pc::Machine& m, uint32_t ms) override;
  void OnKeyWait(pc::Machine& m) override;
  void OnText(pc::Machine& m, std::string_view cp437) override;
  void OnModeSet(pc::Machine& m, uint8_t mode) override;

 private:
  struct Event {
    enum Kind : uint8_t { kKey, kMotion, kPointer, kButton, kUncapture } kind;
    // key: a = code; motion: a, b = mickeys; pointer: a, b = pixel, c = lost;
    // button: a = button, b = down
    int a = 0, b = 0, c = 0;
  };

  void Pump(pc::Machine& m);
  // Without Pointer Lock: the motion that brings the cursor under the pointer.
  void Steer(pc::Machine& m);
  void Present(pc::Machine& m, bool force);
  // Sleeps until real time has caught up with the virtual clock, and hands
  // the browser a turn at least about once a frame even when behind.
  void Pace(pc::Machine& m);
  void Sleep(double ms);

  std::vector<Event> events_;
  std::vector<uint32_t> frame_, shown_;
  bool composed_ = false;
  uint64_t composed_changes_ = 0;  // the card's change count when it was composed
  std::vector<uint8_t> rgba_;
  MickeyScaler mickeys_x_, mickeys_y_;
  // Left, right, middle: each change held until the program has read it, as
  // in the window, so that a click quicker than its reads is seen once.
  ButtonHold buttons_[3];
  ScreenZoom zoom_;
  std::vector<uint32_t> zoomed_;
  bool holding_ = false;  // the device passes the held changes on at its polls
  bool graphics_ = false;
  bool redraw_ = true;
  Capture captured_ = kFree;
  PointerSteer steer_;

  bool anchored_ = false;
  double anchor_real_ = 0;
  uint64_t anchor_virtual_ = 0;
  double last_yield_ = 0;
  double last_pump_ = 0;
  int quiet_frames_ = 0;  // frames in a row with no input and no new picture
  uint64_t retraces_ = 0;
  uint64_t presents_ = 0;
  uint64_t session_changes_ = 0;  // the machine's session changes passed to the page
};

}  // namespace front
