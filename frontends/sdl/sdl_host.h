// The window front end: the program's screen in an SDL2 window, its mouse
// and keyboard from SDL events, real time paced against the machine's
// virtual clock. The text phase goes to the terminal.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/button_hold.h"
#include "frontends/common/screen_zoom.h"
#include "frontends/common/close_request.h"
#include "frontends/common/view.h"
#include "frontends/common/window_settings.h"
#include "platform/host.h"

namespace front {

class SdlHost : public pc::Host {
 public:
  explicit SdlHost(const WindowSettings& settings);
  ~SdlHost() override;

  void OnRetrace(pc::Machine& m) override;
  void OnDelay(pc::Machine& m, uint32_t ms) override;
  void OnKeyWait(pc::Machine& m) override;
  void OnText(pc::Machine& m, std::string_view cp437) override;
  void OnModeSet(pc::Machine& m, uint8_t mode) override;

 private:
  using Clock = std::chrono::steady_clock;

  void OpenWindow();
  // The window's scale: PIQ_SCALE when given, otherwise the largest whose
  // window with its borders fits the display's usable area (the borders of
  // window when it has them).
  int WindowScale(SDL_Window* window) const;
  // Without PIQ_SCALE, the window resized to that scale once its borders
  // are known.
  void FitWindowToDisplay();
  static constexpr int kAssumedTitleBar = 32;
  // Ctrl with =, - or 0 (and the keypad's +, -, 0): the magnified view one
  // step larger, smaller, or the whole screen again. False for other keys.
  bool ZoomKey(SDL_Scancode sc);
  // At each poll of the program: where its cursor goes.
  void FollowCursor(pc::Machine& m);
  // The magnified view of the frame on show, or null when the whole screen
  // is shown.
  SDL_Texture* ZoomedTexture();
  void Present(pc::Machine& m, bool force);
  void PumpEvents(pc::Machine& m);
  void HandleEvent(pc::Machine& m, const SDL_Event& e);
  void HandleKey(pc::Machine& m, const SDL_KeyboardEvent& k);
  void Capture(pc::Machine& m, bool on);
  void CloseRequested(pc::Machine& m);
  // Asks the program (through the machine's session) to keep its unsaved
  // pictures and end; the run ends after kEndGrace if it has not.
  void AskToEnd(pc::Machine& m);
  // Acts on an end signal that came (frontends/common/end_signals.h), and
  // ends the run once a program asked to end has let the grace run out.
  void CheckSignals(pc::Machine& m);
  void UpdateTitle();
  // F12: the picture shown onto a running openMSX; the outcome's line on
  // stderr and in the title.
  void SendToOpenMsx(pc::Machine& m);
  // Sleeps until real time has caught up with the virtual clock.
  void Pace(pc::Machine& m);

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool sdl_started_ = false;
  bool captured_ = false;
  bool fullscreen_ = false;
  bool redraw_ = true;
  std::vector<uint32_t> frame_, shown_;
  bool composed_ = false;          // shown_ holds a composed frame
  uint64_t composed_changes_ = 0;  // the card's change count when it was composed
  ViewRect view_;
  MickeyScaler mickeys_x_, mickeys_y_;
  // Left, right, middle: each change held until the program has read it, so
  // that a click shorter than a frame is seen by exactly one read.
  ButtonHold buttons_[3];
  ScreenZoom zoom_;
  SDL_Texture* zoom_texture_ = nullptr;
  int zoom_w_ = 0, zoom_h_ = 0;
  std::vector<uint32_t> zoomed_;
  bool holding_ = false;  // the device passes the held changes on at its polls

  bool anchored_ = false;
  Clock::time_point anchor_real_;
  uint64_t anchor_virtual_ = 0;
  Clock::time_point last_pump_;
  CloseRequests close_;
  bool graphics_ = false;      // the program's graphics mode is set
  bool end_asked_ = false;     // the program was asked to end
  Clock::time_point end_deadline_;
  uint64_t session_changes_ = 0;  // the machine's session changes shown in the title
  std::string program_title_ = "Piq+";
  std::string openmsx_line_;
};

}  // namespace front
