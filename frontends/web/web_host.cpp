#include "frontends/web/web_host.h"

#include <emscripten.h>

#include <cmath>
#include <string>

#include "frontends/common/cp437.h"
#include "platform/machine.h"

namespace front {

namespace {

constexpr int kScreen = pc::Vga::kScreenWidth;
// Behind by more than this (a hidden tab, a slow machine), the clock is
// taken as it is instead of racing to catch up.
constexpr double kMaxLagMs = 250;
// The browser gets its turn (events, painting) at least this often.
constexpr double kYieldMs = 15;
// Events are looked at about once a frame during long delays.
constexpr double kPumpMs = 15;
// A key wait wakes at least this often when nothing happens.
constexpr int kKeyWaitMs = 250;
// After this many frames with no input and nothing new on the screen, the
// page sleeps until the next input or for up to kQuietSleepMs at a time; the
// frames it slept through then run at once (the program's clock keeps its
// rate), so a quiet editor costs a few wakes a second instead of one a frame.
constexpr int kQuietFrames = 32;
constexpr double kQuietSleepMs = 120;

}  // namespace

// The page's side of the bridge (page.js).
EM_JS(void, page_present, (const uint8_t* rgba), { Module.piqPage.present(rgba); });
EM_JS(void, page_text, (const char* utf8), { Module.piqPage.text(UTF8ToString(utf8)); });
EM_JS(void, page_mode, (int graphics), { Module.piqPage.mode(graphics !== 0); });
EM_JS(void, page_session, (const char* title, int unsaved), {
  Module.piqPage.session(UTF8ToString(title), unsaved !== 0);
});
EM_ASYNC_JS(void, page_wait_input, (int ms), { await Module.piqPage.waitInput(ms); });

WebHost::WebHost() : frame_(kScreen * kScreen), shown_(kScreen * kScreen), rgba_(kScreen * kScreen * 4) {}

void WebHost::QueueKey(uint16_t bios_code) { events_.push_back({Event::kKey, bios_code, 0}); }

bool WebHost::ZoomKey(const char* dom_code) {
  using Key = ScreenZoom::Key;
  const std::string code(dom_code);
  Key key;
  if (code == "Equal" || code == "NumpadAdd")
    key = Key::kIn;
  else if (code == "Minus" || code == "NumpadSubtract")
    key = Key::kOut;
  else if (code == "Digit0" || code == "Numpad0")
    key = Key::kWhole;
  else
    return false;
  if (zoom_.Take(key)) {
    redraw_ = true;
    mickeys_x_.Reset();
    mickeys_y_.Reset();
  }
  return true;
}

void WebHost::QueueMotion(int dx, int dy, int shown_w, int shown_h) {
  if (captured_ != kLocked) return;
  // One screen pixel per picture pixel shown, at every magnification.
  const int mx = mickeys_x_.Convert(dx, (shown_w > 0 ? shown_w : kScreen) * zoom_.factor(), kScreen);
  const int my = mickeys_y_.Convert(dy, (shown_h > 0 ? shown_h : kScreen) * zoom_.factor(), kScreen);
  if (mx || my) events_.push_back({Event::kMotion, mx, my});
}

void WebHost::QueuePointer(int x, int y, bool lost) {
  if (captured_ == kAbsolute) events_.push_back({Event::kPointer, x, y, lost ? 1 : 0});
}

void WebHost::QueueButton(int button, bool down) {
  if (captured_ != kFree && button >= 0 && button < 3) events_.push_back({Event::kButton, button, down ? 1 : 0});
}

void WebHost::SetCaptured(Capture how) {
  if (how == captured_) return;
  captured_ = how;
  mickeys_x_.Reset();
  mickeys_y_.Reset();
  steer_.Lose();
  // Buttons held when the pointer leaves would stay down for the program.
  if (how == kFree) events_.push_back({Event::kUncapture, 0, 0});
}

void WebHost::Steer(pc::Machine& m) {
  const pc::VideoMode& mode = m.vga.CurrentMode();
  const uint32_t per_line = mode.BytesPerLine();
  const int line = per_line ? static_cast<int>(mode.DisplayAddress(m.vga.LatchedDisplayStart()) / per_line) : 0;
  const bool pending_zero = m.mouse.PendingX() == 0 && m.mouse.PendingY() == 0;
  const PointerSteer::Motion d = steer_.Step(line, pending_zero, m.mouse.Buttons() != 0);
  if (d.dx || d.dy) m.mouse.AddMotion(d.dx, d.dy);
}

void WebHost::Pump(pc::Machine& m) {
  last_pump_ = emscripten_get_now();
  for (const Event& e : events_) {
    switch (e.kind) {
      case Event::kKey:
        m.keyboard.Push(static_cast<uint16_t>(e.a));
        break;
      case Event::kMotion:
        m.mouse.AddMotion(e.a, e.b);
        break;
      case Event::kPointer:
        if (e.c) steer_.Lose();
        steer_.Target(e.a, e.b);
        break;
      case Event::kButton:
        if (buttons_[e.a].Change(e.b != 0, m.mouse.Polls())) m.mouse.SetButton(e.a, buttons_[e.a].down());
        break;
      case Event::kUncapture:
        // Buttons held when the pointer leaves would stay down for the program.
        for (int b = 0; b < 3; ++b) {
          m.mouse.SetButton(b, false);
          buttons_[b].Reset();
        }
        break;
    }
  }
  events_.clear();
  if (captured_ == kAbsolute) Steer(m);
  // The program's title and whether it holds unsaved work: the tab's title
  // and its leave-page warning.
  if (m.session.Changes() != session_changes_) {
    session_changes_ = m.session.Changes();
    page_session(m.session.Title().c_str(), m.session.UnsavedWork() ? 1 : 0);
  }
}

void WebHost::Present(pc::Machine& m, bool force) {
  if (!graphics_) return;
  // Idle, nothing the picture depends on moves: the frame on show is still
  // the right one and is neither composed nor compared again. A frame that
  // comes out as the one on show is not drawn again either.
  const uint64_t changes = m.vga.ChangeCount();
  const bool changed = !composed_ || changes != composed_changes_;
  if (!changed && !force) return;
  if (changed) {
    m.vga.ComposeFrame(frame_.data());
    composed_ = true;
    composed_changes_ = changes;
    if (!force && frame_ == shown_) return;
    shown_.swap(frame_);
  }
  const std::vector<uint32_t>* view = &shown_;
  if (zoom_.zoomed()) {
    zoomed_.resize(shown_.size());
    zoom_.Render(shown_.data(), kScreen, kScreen, zoomed_.data());
    view = &zoomed_;
  }
  uint8_t* out = rgba_.data();
  for (uint32_t p : *view) {
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
    *out++ = 255;
  }
  page_present(rgba_.data());
  ++presents_;
}

void WebHost::Sleep(double ms) {
  emscripten_sleep(static_cast<unsigned>(std::max(0.0, std::floor(ms))));
  last_yield_ = emscripten_get_now();
}

void WebHost::Pace(pc::Machine& m) {
  const double now = emscripten_get_now();
  const uint64_t v = m.now_ns();
  if (!anchored_ || v < anchor_virtual_) {
    anchored_ = true;
    anchor_real_ = now;
    anchor_virtual_ = v;
  }
  // Absolute deadlines: oversleeping one frame shortens the next sleep.
  const double target = anchor_real_ + static_cast<double>(v - anchor_virtual_) / 1e6;
  if (target - now >= 1) {
    if (quiet_frames_ >= kQuietFrames && events_.empty()) {
      page_wait_input(static_cast<int>(std::max(target - now, kQuietSleepMs)));
      last_yield_ = emscripten_get_now();
    } else {
      Sleep(target - now);
    }
    return;
  }
  if (now - target > kMaxLagMs) {
    anchor_real_ = now;
    anchor_virtual_ = v;
  }
  if (now - last_yield_ >= kYieldMs) Sleep(0);
}

void WebHost::OnRetrace(pc::Machine& m) {
  ++retraces_;
  // Button changes held back are passed on as the program's polls see them.
  if (!holding_) {
    // The magnified view follows the program's cursor from the same polls.
    HoldAtPolls(m.mouse, buttons_, [this, &m] {
      const pc::VideoMode& mode = m.vga.CurrentMode();
      const uint32_t per_line = mode.BytesPerLine();
      zoom_.Poll(m.mouse.PendingX(), m.mouse.PendingY(),
                 per_line ? static_cast<int>(mode.DisplayAddress(m.vga.LatchedDisplayStart()) / per_line) : 0);
    });
    holding_ = true;
  }
  const bool input = !events_.empty();
  Pump(m);
  const uint64_t presents = presents_;
  Present(m, redraw_);
  redraw_ = false;
  quiet_frames_ = input || presents != presents_ ? 0 : quiet_frames_ + 1;
  Pace(m);
}

void WebHost::OnDelay(pc::Machine& m, uint32_t) {
  Pace(m);
  if (emscripten_get_now() - last_pump_ >= kPumpMs) Pump(m);
}

void WebHost::OnKeyWait(pc::Machine& m) {
  Present(m, redraw_);
  redraw_ = false;
  Pump(m);
  while (m.keyboard.Empty()) {
    page_wait_input(kKeyWaitMs);
    last_yield_ = emscripten_get_now();
    Pump(m);
    if (redraw_) {
      Present(m, true);
      redraw_ = false;
    }
  }
  anchored_ = false;
}

void WebHost::OnText(pc::Machine&, std::string_view cp437) { page_text(Cp437TextToUtf8(cp437).c_str()); }

void WebHost::OnModeSet(pc::Machine& m, uint8_t mode) {
  graphics_ = mode == 0x13;
  redraw_ = true;
  if (!graphics_) SetCaptured(kFree);
  page_mode(graphics_ ? 1 : 0);
  Pump(m);
}

}  // namespace front
