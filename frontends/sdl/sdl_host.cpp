#include "frontends/sdl/sdl_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "frontends/common/cp437.h"
#include "frontends/common/end_signals.h"
#include "frontends/sdl/openmsx_key.h"
#include "frontends/sdl/sdl_keys.h"
#include "frontends/sdl/terminal.h"
#include "platform/machine.h"

namespace front {

namespace {

constexpr int kScreen = pc::Vga::kScreenWidth;
// Behind by more than this (the terminal key wait, a slow machine), the
// clock is taken as it is instead of racing to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);
// Events are looked at about once a frame during long delays.
constexpr auto kPumpInterval = std::chrono::milliseconds(15);

}  // namespace

SdlHost::SdlHost(const WindowSettings& settings)
    : settings_(settings), frame_(kScreen * kScreen), shown_(kScreen * kScreen) {}

SdlHost::~SdlHost() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (zoom_texture_) SDL_DestroyTexture(zoom_texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

void SdlHost::OpenWindow() {
  if (window_) {
    SDL_ShowWindow(window_);
    return;
  }
  // Without this, relative motion is scaled by the renderer's logical size
  // and fractions of a pixel are lost.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SIGINT and SIGTERM are the front end's own (end_signals.h), not a quit
  // event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "piq: cannot start SDL: %s\n", SDL_GetError());
    throw pc::RunEnded{1};
  }
  sdl_started_ = true;
  const ViewRect size = WindowForScale(WindowScale(nullptr), settings_.aspect, kScreen);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullscreen_ = settings_.fullscreen;
  window_ = SDL_CreateWindow("Piq+", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
  if (!window_) {
    std::fprintf(stderr, "piq: cannot open a window: %s\n", SDL_GetError());
    throw pc::RunEnded{1};
  }
  FitWindowToDisplay();
  SDL_SetWindowMinimumSize(window_, 64, 64);
  // No vsync: the frames are paced against the card's own frame rate.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "piq: cannot render to the window: %s\n", SDL_GetError());
    throw pc::RunEnded{1};
  }
  // The renderers refuse 8-bit paletted textures: the card composes the
  // frame through its DAC into 32-bit pixels.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreen, kScreen);
  if (!texture_) {
    std::fprintf(stderr, "piq: cannot make the screen texture: %s\n", SDL_GetError());
    throw pc::RunEnded{1};
  }
  last_pump_ = Clock::now();
  redraw_ = true;
  UpdateTitle();
}

int SdlHost::WindowScale(SDL_Window* window) const {
  if (settings_.scale_given || settings_.fullscreen) return settings_.scale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(window ? SDL_GetWindowDisplayIndex(window) : 0, &usable) != 0)
    return settings_.scale;
  // Before the window manager has framed the window its borders are not
  // known (and without one there are none): a title bar is allowed for.
  Borders b{kAssumedTitleBar, 0, 0, 0};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
      top + left + bottom + right > 0)
    b = Borders{top, left, bottom, right};
  return LargestFittingScale(usable.w, usable.h, b, settings_.aspect);
}

void SdlHost::FitWindowToDisplay() {
  if (settings_.scale_given || settings_.fullscreen) return;
  const int scale = WindowScale(window_);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const ViewRect size = WindowForScale(scale, settings_.aspect, kScreen);
  if (size.w == w && size.h == h) return;
  SDL_SetWindowSize(window_, size.w, size.h);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlHost::UpdateTitle() {
  if (!window_) return;
  std::string title = program_title_ + (captured_ ? " - mouse captured (Ctrl+F10 releases it)"
                                                 : " - click into the window to capture the mouse");
  if (!openmsx_line_.empty()) title += " - " + openmsx_line_;
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlHost::SendToOpenMsx(pc::Machine& m) {
  openmsx_line_ = SendShownPictureToOpenMsx(m.vga);
  std::fprintf(stderr, "piq: %s\n", openmsx_line_.c_str());
  UpdateTitle();
}

void SdlHost::Capture(pc::Machine& m, bool on) {
  if (!window_ || on == captured_) return;
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) return;
  captured_ = on;
  mickeys_x_.Reset();
  mickeys_y_.Reset();
  if (!on) {
    // Buttons held when the pointer leaves would stay down for the program.
    for (int b = 0; b < 3; ++b) {
      m.mouse.SetButton(b, false);
      buttons_[b].Reset();
    }
  }
  UpdateTitle();
}

void SdlHost::CloseRequested(pc::Machine& m) {
  // A second close ends the run as the session's end does: the program
  // keeps its unsaved pictures first.
  if (close_.Request(m.keyboard, CloseRequests::Clock::now()) == CloseRequests::Outcome::End) AskToEnd(m);
}

void SdlHost::AskToEnd(pc::Machine& m) {
  m.session.RequestEnd();
  if (!end_asked_) {
    end_asked_ = true;
    end_deadline_ = Clock::now() + kEndGrace;
  }
}

void SdlHost::CheckSignals(pc::Machine& m) {
  if (end_asked_ && Clock::now() >= end_deadline_) throw pc::RunEnded{0};
  const EndSignal signal = TakeEndSignal();
  if (signal == EndSignal::None) return;
  // In the text phase nothing can be lost.
  if (!graphics_) throw pc::RunEnded{0};
  if (signal == EndSignal::Interrupt) {
    CloseRequested(m);
    return;
  }
  AskToEnd(m);
}

void SdlHost::HandleKey(pc::Machine& m, const SDL_KeyboardEvent& k) {
  const SDL_Keymod mod = static_cast<SDL_Keymod>(k.keysym.mod);
  const SDL_Scancode sc = k.keysym.scancode;
  // Host hotkeys never reach the program.
  if (sc == SDL_SCANCODE_F10 && (mod & KMOD_CTRL)) {
    if (k.repeat == 0) Capture(m, false);
    return;
  }
  if (sc == SDL_SCANCODE_F12) {
    if (k.repeat == 0) SendToOpenMsx(m);
    return;
  }
  if ((mod & KMOD_CTRL) && ZoomKey(sc)) return;
  if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) {
    if (k.repeat == 0) {
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      redraw_ = true;
    }
    return;
  }
  const pc::HostKey key = HostKeyFromSdl(sc);
  if (key == pc::HostKey::kNone) return;
  if (const uint16_t code = pc::BiosKeyCode(key, KeyModsFromSdl(k.keysym.mod))) m.keyboard.Push(code);
}

void SdlHost::HandleEvent(pc::Machine& m, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      CloseRequested(m);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // SDL also sends SDL_QUIT for the last window; that one counts.
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Capture(m, false);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      HandleKey(m, e.key);
      break;
    case SDL_MOUSEWHEEL:
      if (SDL_GetModState() & KMOD_CTRL) {
        if (e.wheel.y > 0) ZoomKey(SDL_SCANCODE_EQUALS);
        if (e.wheel.y < 0) ZoomKey(SDL_SCANCODE_MINUS);
      }
      break;
    case SDL_MOUSEMOTION:
      if (captured_) {
        // One screen pixel per picture pixel shown, at every magnification.
        const int dx = mickeys_x_.Convert(e.motion.xrel, (view_.w > 0 ? view_.w : kScreen) * zoom_.factor(), kScreen);
        const int dy = mickeys_y_.Convert(e.motion.yrel, (view_.h > 0 ? view_.h : kScreen) * zoom_.factor(), kScreen);
        if (dx || dy) m.mouse.AddMotion(dx, dy);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (!captured_) {
        // The click that captures the pointer is not the program's.
        if (down && e.button.button == SDL_BUTTON_LEFT) Capture(m, true);
        break;
      }
      int b = -1;
      if (e.button.button == SDL_BUTTON_LEFT) b = pc::MouseDevice::kLeft;
      else if (e.button.button == SDL_BUTTON_RIGHT) b = pc::MouseDevice::kRight;
      else if (e.button.button == SDL_BUTTON_MIDDLE) b = pc::MouseDevice::kMiddle;
      if (b < 0) break;
      if (buttons_[b].Change(down, m.mouse.Polls())) m.mouse.SetButton(b, buttons_[b].down());
      break;
    }
    default:
      break;
  }
}

void SdlHost::PumpEvents(pc::Machine& m) {
  CheckSignals(m);
  if (m.session.Changes() != session_changes_) {
    session_changes_ = m.session.Changes();
    const std::string& title = m.session.Title();
    program_title_ = title.empty() ? "Piq+" : title;
    UpdateTitle();
  }
  if (!sdl_started_) return;
  last_pump_ = Clock::now();
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(m, e);
}

void SdlHost::Present(pc::Machine& m, bool force) {
  if (!window_) return;
  // Idle, nothing the picture depends on moves: the frame on show is still
  // the right one and is neither composed nor compared again. A frame that
  // comes out as the one on show is not sent again either. (The window's
  // size needs no look then: every change of it comes as an event that
  // forces a redraw.)
  const uint64_t changes = m.vga.ChangeCount();
  const bool changed = !composed_ || changes != composed_changes_;
  if (!changed && !force) return;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const ViewRect view = FitScreen(out_w, out_h, settings_.aspect, kScreen);
  if (view.w != view_.w || view.h != view_.h || view.x != view_.x || view.y != view_.y) force = true;
  view_ = view;
  if (changed) {
    m.vga.ComposeFrame(frame_.data());
    composed_ = true;
    composed_changes_ = changes;
    if (!force && frame_ == shown_) return;
    shown_.swap(frame_);
  }
  SDL_Texture* texture = ZoomedTexture();
  if (!texture) {
    texture = texture_;
    SDL_UpdateTexture(texture_, nullptr, shown_.data(), kScreen * static_cast<int>(sizeof(uint32_t)));
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dst{view_.x, view_.y, view_.w, view_.h};
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

bool SdlHost::ZoomKey(SDL_Scancode sc) {
  using Key = ScreenZoom::Key;
  Key key;
  if (sc == SDL_SCANCODE_EQUALS || sc == SDL_SCANCODE_KP_PLUS)
    key = Key::kIn;
  else if (sc == SDL_SCANCODE_MINUS || sc == SDL_SCANCODE_KP_MINUS)
    key = Key::kOut;
  else if (sc == SDL_SCANCODE_0 || sc == SDL_SCANCODE_KP_0)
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

void SdlHost::FollowCursor(pc::Machine& m) {
  const pc::VideoMode& mode = m.vga.CurrentMode();
  const uint32_t per_line = mode.BytesPerLine();
  const int line = per_line ? static_cast<int>(mode.DisplayAddress(m.vga.LatchedDisplayStart()) / per_line) : 0;
  zoom_.Poll(m.mouse.PendingX(), m.mouse.PendingY(), line);
}

SDL_Texture* SdlHost::ZoomedTexture() {
  if (!zoom_.zoomed() || view_.w <= 0 || view_.h <= 0) return nullptr;
  if (!zoom_texture_ || zoom_w_ != view_.w || zoom_h_ != view_.h) {
    if (zoom_texture_) SDL_DestroyTexture(zoom_texture_);
    zoom_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, view_.w, view_.h);
    if (!zoom_texture_) return nullptr;
    zoom_w_ = view_.w;
    zoom_h_ = view_.h;
  }
  zoomed_.resize(static_cast<size_t>(view_.w) * view_.h);
  zoom_.Render(shown_.data(), view_.w, view_.h, zoomed_.data());
  SDL_UpdateTexture(zoom_texture_, nullptr, zoomed_.data(), view_.w * static_cast<int>(sizeof(uint32_t)));
  return zoom_texture_;
}

void SdlHost::Pace(pc::Machine& m) {
  const auto now = Clock::now();
  const uint64_t v = m.now_ns();
  if (!anchored_ || v < anchor_virtual_) {
    anchored_ = true;
    anchor_real_ = now;
    anchor_virtual_ = v;
    return;
  }
  const auto target = anchor_real_ + std::chrono::nanoseconds(v - anchor_virtual_);
  if (target > now) {
    // Absolute deadlines: oversleeping one frame shortens the next sleep.
    std::this_thread::sleep_until(target);
  } else if (now - target > kMaxLag) {
    anchor_real_ = now;
    anchor_virtual_ = v;
  }
}

void SdlHost::OnRetrace(pc::Machine& m) {
  // Button changes held back are passed on as the program's polls see them.
  // The magnified view follows the program's cursor from the same polls.
  if (!holding_) {
    HoldAtPolls(m.mouse, buttons_, [this, &m] { FollowCursor(m); });
    holding_ = true;
  }
  PumpEvents(m);
  Present(m, redraw_);
  redraw_ = false;
  Pace(m);
}

void SdlHost::OnDelay(pc::Machine& m, uint32_t) {
  Pace(m);
  if (Clock::now() - last_pump_ >= kPumpInterval) PumpEvents(m);
}

void SdlHost::OnKeyWait(pc::Machine& m) {
  if (!window_) {
    // The text phase: the key comes from the terminal, or, with no one to
    // press it, is taken as pressed.
    std::fflush(stdout);
    CheckSignals(m);
    const uint16_t key = StdinIsTerminal() ? ReadTerminalKey() : 0x1C0D;
    CheckSignals(m);
    m.keyboard.Push(key ? key : 0x1C0D);
    anchored_ = false;
    return;
  }
  Present(m, redraw_);
  redraw_ = false;
  while (m.keyboard.Empty()) {
    CheckSignals(m);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) {
      HandleEvent(m, e);
      PumpEvents(m);
    }
    if (redraw_) {
      Present(m, true);
      redraw_ = false;
    }
  }
  anchored_ = false;
}

void SdlHost::OnText(pc::Machine&, std::string_view cp437) {
  const std::string text = Cp437TextToUtf8(cp437);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void SdlHost::OnModeSet(pc::Machine& m, uint8_t mode) {
  graphics_ = mode == 0x13;
  if (mode == 0x13) {
    OpenWindow();
    redraw_ = true;
    PumpEvents(m);
  } else if (window_) {
    // Back in text mode: the program is about to end.
    Capture(m, false);
    SDL_HideWindow(window_);
  }
}

}  // namespace front
