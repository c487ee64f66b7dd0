// A fresh emulated PC for the menu strip and picture slot tests: the tweaked
// mode with page 2 as the work page, a stand-in artwork in pages 0 and 1
// whose every pixel is non-zero and tells where it came from, the radio
// marks and cursor cut from it as start-up does, and a host that records the
// display start at each retrace while it plays mouse actions frame by frame.
// Every boot starts from a fresh program state.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/keyboard.h"
#include "base/log.h"
#include "base/state.h"
#include "cursor_fixture.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_mode.h"
#include "panels/buttons.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "panels/panel_state.h"
#include "panels/slots.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "shell/key_command.h"
#include "shell/piq.h"
#include "shell/program_state.h"
#include "tests/test_machine.h"

namespace menu_test {

// Records the display start the monitor takes at every retrace.
class ScreenHost : public cursor_test::FrameHost {
 public:
  std::vector<uint16_t> starts;
  void OnRetrace(pc::Machine& m) override {
    starts.push_back(pc::crtc::DisplayStart(m.vga.Registers().crtc));
    FrameHost::OnRetrace(m);
  }
};

// Display starts of RevealStrip/ConcealStrip(first, last), frame by frame.
inline std::vector<uint16_t> Scroll(int first, int last) {
  std::vector<uint16_t> s;
  const int step = first <= last ? 1 : -1;
  for (int i = first;; i += step) {
    s.push_back(static_cast<uint16_t>(0x8000 + 128 * i));
    if (i == last) break;
  }
  return s;
}

class MenuFixture : public ::testing::Test, protected cursor_test::FrameActions<ScreenHost> {
 protected:
  void SetUp() override { Boot(64); }

  // Builds the machine with the given window granularity; a test may boot
  // again with another.
  void Boot(uint16_t granularity_kb, uint32_t video_memory = 1u << 20) {
    Release();
    pc::MachineConfig config;
    config.granularity_kb = granularity_kb;
    config.video_memory = video_memory;
    machine_ = testpc::MakeCurrentMachine(host_, config);
    state_.reset();  // every boot starts from the program's initial state
    state_ = std::make_unique<ProgramState>();
    Base().CurrentColor = 128;
    Display().WindowGranularity = granularity_kb;
    InitGraphics();
    MakeArtwork();
    SelectPage(0);
    Cut(ArtRadioOn, Display().RadioOn);
    Cut(ArtRadioOff, Display().RadioOff);
    Cut(ArtCursor, Display().CursorShape);
    Panels().CoordWindow.Init();
    SelectPage(2);
    Panels().Mouse.Init();
    PatternPage(2, 0);
    host_.starts.clear();
  }

  void TearDown() override { Release(); }

  void Release() {
    if (!machine_) return;
    FreeBlock(Display().RadioOn);
    FreeBlock(Display().RadioOff);
    FreeBlock(Display().CursorShape);
    FreeBlock(Panels().Mouse.Under);
    FreeBlock(Panels().CoordWindow.CoordUnder);
    FreeBlock(Panels().ColorWindow.PanelUnder);
    FreeBlock(Panels().ColorWindow.BankUnder);
    SelectPage(0);
    testpc::DropMachine(machine_);
    host_.frames.clear();
    host_.starts.clear();
    host_.retraces = host_.idle = 0;
  }

  pc::Vga& vga() { return machine_->vga; }
  pc::MouseDevice& mouse() { return machine_->mouse; }

  uint8_t Pixel(int page, int x, int y) { return testpc::PagePixel(vga(), page, x, y); }
  void SetPixel(int page, int x, int y, uint8_t v) { testpc::SetPagePixel(vga(), page, x, y, v); }

  // Artwork pixel (x, y) of the stand-in, y = 0..511; never 0 but in the
  // cursor's transparent diagonal.
  static uint8_t ArtPixel(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 127); }
  static constexpr uint8_t kRadioOnValue = 120, kRadioOffValue = 121;
  void MakeArtwork() {
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 256; ++x) SetPixel(y / 256, x, y % 256, ArtPixel(x, y));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        SetPixel(0, ArtRadioOn.X1 + x, ArtRadioOn.Y1 + y, kRadioOnValue);
        SetPixel(0, ArtRadioOff.X1 + x, ArtRadioOff.Y1 + y, kRadioOffValue);
      }
    for (int i = 0; i < 8; ++i) SetPixel(0, ArtCursor.X1 + i, ArtCursor.Y1 + i, 0);
  }
  static void Cut(const ArtRect& r, BlockHandle& h) {
    AllocBlock(r.X1, r.Y1, r.X2, r.Y2, h);
    GetBlock(r.X1, r.Y1, r.X2, r.Y2, h.Pointer);
  }

  // Picture pixels that differ from place to place, never 0.
  static uint8_t PicturePixel(int x, int y, int seed) {
    return static_cast<uint8_t>(128 + ((x * 5 + y * 11 + seed * 29) & 127));
  }
  void PatternPage(int page, int seed) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) SetPixel(page, x, y, PicturePixel(x, y, seed));
  }
  std::vector<uint8_t> Snapshot(int page) {
    std::vector<uint8_t> s(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) s[y * 256 + x] = Pixel(page, x, y);
    return s;
  }
  // The work-page pixel as the program addresses it: lines 256.. are page 3.
  uint8_t Work(int x, int y) { return Pixel(2 + y / 256, x, y % 256); }

  // A click: down for two frames, then up, then quiet frames enough for a
  // scroll of the strip (at most 23 frames) to run its course.
  void Click(int b) {
    Button(b, true);
    Idle(2);
    Button(b, false);
    Idle(30);
  }
  void Key(uint16_t code) {
    Frame([code](pc::Machine& m) { m.keyboard.Push(code); });
  }
  static constexpr int kReturned = 0;
  static constexpr int kStopped = 77;
  // Ends a loop that would otherwise keep polling, once a scroll of the
  // strip that the last actions started is over.
  void Stop() {
    Idle(40);
    Frame([](pc::Machine&) { throw pc::RunEnded{kStopped}; });
  }
  // Runs f: kReturned when it came back by itself, kStopped when the queued
  // Stop ended it, the host's code when it ran out of frames.
  static int Run(const std::function<void()>& f) {
    int status = kReturned;
    testpc::EndsRun(f, &status);
    return status;
  }

  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<ProgramState> state_;  // the program state of the present boot
};

}  // namespace menu_test
