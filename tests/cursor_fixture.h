// A fresh emulated PC in the tweaked mode with page 2 as the work page, a
// host that plays mouse actions frame by frame, and helpers to read and
// write pixels of any page directly in video memory. The program state is
// the test's own, fresh (tests/test_main.cpp).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "base/keyboard.h"
#include "base/state.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "panels/buttons.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"
#include "panels/slots.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace cursor_test {

// Plays one queued action at each retrace; with nothing queued the frame
// passes. A loop that never ends is stopped after many idle frames.
class FrameHost : public pc::Host {
 public:
  using Action = std::function<void(pc::Machine&)>;
  std::deque<Action> frames;
  uint64_t retraces = 0;
  uint64_t idle = 0;

  void OnRetrace(pc::Machine& m) override {
    ++retraces;
    if (frames.empty()) {
      if (++idle > 20000) throw pc::RunEnded{99};
      return;
    }
    idle = 0;
    Action a = std::move(frames.front());
    frames.pop_front();
    if (a) a(m);
  }
  void OnDelay(pc::Machine&, uint32_t) override {}
  void OnKeyWait(pc::Machine&) override { throw pc::RunEnded{98}; }
  void OnText(pc::Machine&, std::string_view) override {}
  void OnModeSet(pc::Machine&, uint8_t) override {}
};

// Queues actions for a FrameHost (or a host made from one), one per frame,
// and puts the cursor where a test wants it.
template <class Host>
class FrameActions {
 protected:
  void Frame(FrameHost::Action a) { host_.frames.push_back(std::move(a)); }
  void Idle(int n) {
    for (int i = 0; i < n; ++i) host_.frames.push_back(nullptr);
  }
  void MoveBy(int dx, int dy) {
    Frame([dx, dy](pc::Machine& m) { m.mouse.AddMotion(dx, dy); });
  }
  void Button(int b, bool down) {
    Frame([b, down](pc::Machine& m) { m.mouse.SetButton(b, down); });
  }
  // Puts the cursor at (x, y) directly, as if it had been moved there.
  static void PlaceCursor(int16_t x, int16_t y) {
    Panels().Mouse.RawX = Panels().Mouse.X = x;
    Panels().Mouse.RawY = Panels().Mouse.Y = y;
  }

  Host host_;
};

using Point = std::pair<int, int>;

class CursorFixture : public ::testing::Test, protected FrameActions<FrameHost> {
 protected:
  void SetUp() override {
    machine_ = testpc::MakeCurrentMachine(host_);
    Display().WindowGranularity = 64;
    InitGraphics();
    SelectPage(2);
    Panels().Mouse.Init();
  }
  void TearDown() override {
    if (Display().CursorShape.Pointer) FreeBlock(Display().CursorShape);
    if (Panels().Mouse.Under.Pointer) FreeBlock(Panels().Mouse.Under);
    if (Panels().CoordWindow.CoordUnder.Pointer) FreeBlock(Panels().CoordWindow.CoordUnder);
    SelectPage(0);
    testpc::DropMachine(machine_);
  }

  pc::Vga& vga() { return machine_->vga; }
  pc::MouseDevice& mouse() { return machine_->mouse; }

  uint8_t Pixel(int page, int x, int y) { return testpc::PagePixel(vga(), page, x, y); }
  void SetPixel(int page, int x, int y, uint8_t v) { testpc::SetPagePixel(vga(), page, x, y, v); }
  // Page 2 lines 256.. are page 3: y counts on from page 2 as the program does.
  uint8_t Work(int x, int y) { return Pixel(2 + y / 256, x, y % 256); }

  void FillPage(int page, uint8_t v) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) SetPixel(page, x, y, v);
  }
  // Pixels that differ, so restores are checkable; base + 127 must not wrap
  // to 0, which the restores treat as transparent.
  void PatternPage(int page, uint8_t base = 128) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) SetPixel(page, x, y, static_cast<uint8_t>(base + ((x * 7 + y * 13) & 127)));
  }
  std::vector<uint8_t> Snapshot(int page) {
    std::vector<uint8_t> s(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) s[y * 256 + x] = Pixel(page, x, y);
    return s;
  }
  // The points of page `page` that differ from the snapshot.
  std::set<Point> Changed(int page, const std::vector<uint8_t>& before) {
    std::set<Point> out;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (Pixel(page, x, y) != before[y * 256 + x]) out.insert({x, y});
    return out;
  }

  // An 8 x 8 cursor picture with a transparent diagonal, cut from page 0
  // as start-up does.
  void MakeCursorShape() {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) SetPixel(0, 218 + x, 99 + y, x == y ? 0 : static_cast<uint8_t>(1 + x + 8 * y));
    const int16_t page = Display().WorkPage;
    SelectPage(0);
    AllocBlock(218, 99, 225, 106, Display().CursorShape);
    GetBlock(218, 99, 225, 106, Display().CursorShape.Pointer);
    SelectPage(page);
  }
  static uint8_t ShapeAt(int x, int y) { return x == y ? 0 : static_cast<uint8_t>(1 + x + 8 * y); }

  // What the panel tests start from: a page 0 of values 1..128 (never 0)
  // with the font strip and the cursor picture in it, and a patterned
  // picture on page 2.
  void MakeStandInScreen() {
    PatternPage(0, 1);
    MakeFont();
    MakeCursorShape();
    PatternPage(2);
  }

  // A font strip whose every pixel tells where it came from (never 0).
  static uint8_t FontPixel(int x, int line) { return static_cast<uint8_t>(1 + (x * 3 + line * 5) % 120); }
  void MakeFont() {
    for (int line = 45; line <= 51; ++line)
      for (int x = 0; x < 252; ++x) SetPixel(0, x, line, FontPixel(x, line));
  }
  // True when the glyph of c lies at columns x..x+3, lines y..y+6 of page 2.
  bool GlyphAt(char c, int x, int y) {
    const int sx = 4 * (c - 33);
    for (int r = 0; r < 7; ++r)
      for (int i = 0; i < 4; ++i)
        if (Work(x + i, y + r) != FontPixel(sx + i, 45 + r)) return false;
    return true;
  }

  std::unique_ptr<pc::Machine> machine_;
};

}  // namespace cursor_test
