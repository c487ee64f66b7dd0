// Fixture of the drawing tool tests: a fresh emulated PC in the planar mode
// with page 2 as the work page in one picture colour, a visible cursor whose
// picture is not transparent (so a pixel drawn under it without hiding it is
// lost, which the page comparisons catch), the coordinates window, and a
// host that plays mouse steps one per vertical retrace; LoggedToolTest adds
// a working directory of the test's own with the log.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/keyboard.h"
#include "base/log.h"
#include "base/state.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "drawing/primitives.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "panels/panel_state.h"
#include "platform/machine.h"
#include "tests/temp_dirs.h"
#include "tests/test_machine.h"

namespace tooltest {

constexpr uint8_t kBase = 128;  // PaletteBase of bank 0

// 256 x 256 bytes of the work page, row by row.
using Page = std::vector<uint8_t>;

inline Page ReadPage() {
  Page page(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) page[y * 256 + x] = GetPixel(uint8_t(x), uint8_t(y));
  return page;
}

inline void WritePage(const Page& page) {
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) PutPixel(int16_t(x), int16_t(y), page[y * 256 + x]);
}

// Differences as "(x,y) was->now" for readable failures; at most 20 listed.
inline std::string Diff(const Page& want, const Page& got) {
  std::string s;
  int n = 0;
  for (int i = 0; i < 256 * 256; ++i)
    if (want[i] != got[i]) {
      if (n < 20)
        s += "(" + std::to_string(i % 256) + "," + std::to_string(i / 256) + ") want " +
             std::to_string(want[i]) + " got " + std::to_string(got[i]) + "; ";
      ++n;
    }
  if (n > 20) s += std::to_string(n) + " differences in all";
  return s;
}

// Plays one step per retrace wait; with the steps used up the run ends
// (RunEnded), so a tool that never returns fails its test instead of hanging.
class StepHost : public pc::Host {
 public:
  std::deque<std::function<void(pc::Machine&)>> steps;
  uint64_t retraces = 0;

  void OnRetrace(pc::Machine& m) override {
    ++retraces;
    if (steps.empty()) throw pc::RunEnded{1};
    auto step = std::move(steps.front());
    steps.pop_front();
    step(m);
  }
  void OnDelay(pc::Machine&, uint32_t) override {}
  void OnKeyWait(pc::Machine&) override { throw pc::RunEnded{2}; }
  void OnText(pc::Machine&, std::string_view) override {}
  void OnModeSet(pc::Machine&, uint8_t) override {}

  // The steps a script would give: each takes one frame.
  void Idle(int frames = 1) {
    for (int i = 0; i < frames; ++i) steps.push_back([](pc::Machine&) {});
  }
  // Motion to the absolute point (x, y), seen by the next poll. Mouse.RawX
  // and RawY are where the cursor stands at the retrace of this step.
  void MoveTo(int x, int y) {
    steps.push_back([x, y](pc::Machine& m) { m.mouse.AddMotion(x - Panels().Mouse.RawX, y - Panels().Mouse.RawY); });
  }
  void Button(int button, bool down) {
    steps.push_back([button, down](pc::Machine& m) { m.mouse.SetButton(button, down); });
  }
  void Left(bool down) { Button(pc::MouseDevice::kLeft, down); }
  void Right(bool down) { Button(pc::MouseDevice::kRight, down); }
  void Click(int x, int y) {
    MoveTo(x, y);
    Left(true);
    Left(false);
  }
};

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = testpc::MakeCurrentMachine(host_, Config());
    KeyboardInit();
    Display().WindowGranularity = 64;
    InitGraphics();
    Base().CurrentColor = uint8_t(kBase + 9);

    SelectPage(0);
    AllocBlock(0, 0, 7, 7, Display().CursorShape);
    GetBlock(0, 0, 7, 7, Display().CursorShape.Pointer);
    for (int i = 0; i < 64; ++i) Display().CursorShape.Pointer->Pixels()[i] = 7;
    Panels().CoordWindow.Init();
    SelectPage(2);
    FillPage(kBase);
    Panels().Mouse.Init();
  }

  virtual pc::MachineConfig Config() { return pc::MachineConfig{}; }

  void TearDown() override {
    Panels().CoordWindow.Done();
    Panels().Mouse.Done();
    FreeBlock(Display().CursorShape);
    testpc::DropMachine(machine_);
  }

  static void FillPage(uint8_t colour) {
    for (int y = 0; y < 256; ++y) FillSpan(0, uint8_t(y), 255, colour);
  }

  // Puts the cursor at (x, y) with both buttons as given, as the main loop
  // sees it when it starts a tool, and shows it.
  void StartAt(int x, int y, bool left = true) {
    machine_->mouse.AddMotion(x - Panels().Mouse.RawX, y - Panels().Mouse.RawY);
    machine_->mouse.SetButton(pc::MouseDevice::kLeft, left);
    host_.Idle();
    Panels().Mouse.Poll();
    Panels().Mouse.Show(true);
  }

  // Runs f until it returns; false if the steps ran out first.
  bool Run(const std::function<void()>& f) { return !testpc::EndsRun(f); }

  // The page as it is with the cursor and the coordinates window off it.
  Page PictureNow() {
    Panels().Mouse.Show(false);
    Panels().CoordWindow.Hide();
    return ReadPage();
  }

  StepHost host_;
  std::unique_ptr<pc::Machine> machine_;
};

// A tool test whose machine works in a temporary directory of its own,
// where the log can be opened and read back.
class LoggedToolTest : public ToolTest {
 protected:
  pc::MachineConfig Config() override {
    dir_ = testpc::MakeTempDir("piq-tool-log");
    pc::MachineConfig config;
    config.working_dir = dir_.string();
    return config;
  }
  void TearDown() override {
    CloseLog();  // while its machine still exists
    ToolTest::TearDown();
    testpc::RemoveTempDir(dir_);
  }

  void OpenTheLog() {
    Base().DebugMode = true;
    OpenLog("PIQ_LOG.TXT");
  }
  std::string LogText() {
    CloseLog();
    std::ifstream in(dir_ / "PIQ_LOG.TXT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
};

}  // namespace tooltest
