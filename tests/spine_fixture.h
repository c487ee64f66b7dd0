// A fresh emulated PC for the display and shell tests, with a host that
// records what the program shows and lets a test act at given frames.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/keyboard.h"
#include "base/log.h"
#include "base/state.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "panels/color_window.h"
#include "panels/panel_state.h"
#include "platform/machine.h"
#include "shell/program_state.h"
#include "tests/temp_dirs.h"
#include "tests/test_machine.h"

namespace spine_test {

class RecordingHost : public pc::Host {
 public:
  struct Frame {
    uint16_t display_start;
    uint16_t line_compare;
  };

  void OnRetrace(pc::Machine& m) override {
    const auto& crtc = m.vga.Registers().crtc;
    frames.push_back({pc::crtc::DisplayStart(crtc), pc::crtc::LineCompare(crtc)});
    if (on_retrace) on_retrace(m, frames.size());
    if (end_after_frames != 0 && frames.size() >= end_after_frames) throw pc::RunEnded{kEndedByTest};
  }
  void OnDelay(pc::Machine& m, uint32_t ms) override {
    delay_ms += ms;
    if (on_delay) on_delay(m, delay_ms);
  }
  void OnKeyWait(pc::Machine& m) override {
    ++key_waits;
    if (keys_for_waits.empty()) throw pc::RunEnded{kEndedByTest};
    m.keyboard.Push(keys_for_waits.front());
    keys_for_waits.pop_front();
  }
  void OnText(pc::Machine&, std::string_view cp437) override { text.append(cp437); }
  void OnModeSet(pc::Machine&, uint8_t mode) override { modes.push_back(mode); }

  // The text screen as lines (CR LF ends a line).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
  }

  static constexpr int kEndedByTest = 99;
  std::vector<Frame> frames;
  uint64_t delay_ms = 0;
  int key_waits = 0;
  std::deque<uint16_t> keys_for_waits;  // one key put in for each key wait
  std::string text;
  std::vector<uint8_t> modes;
  size_t end_after_frames = 0;  // 0: never
  std::function<void(pc::Machine&, size_t frame)> on_retrace;
  std::function<void(pc::Machine&, uint64_t ms)> on_delay;
};

using testpc::MakeTempDir;

// Each test gets its own machine and working directory, and each boot a
// fresh program state.
class SpineTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("piq-spine"); }

  void TearDown() override {
    if (machine_) {
      SelectPage(0);
      CloseLog();
    }
    testpc::DropMachine(machine_);
    testpc::RemoveTempDir(dir_);
  }

  // Builds the machine; tests that need another configuration change
  // config_ first.
  pc::Machine& Boot() {
    config_.working_dir = dir_.string();
    if (config_.program_path.empty()) config_.program_path = (dir_ / "PIQ.EXE").string();
    machine_ = testpc::MakeCurrentMachine(host_, config_);
    state_.reset();  // every boot starts from the program's initial state
    state_ = std::make_unique<ProgramState>();
    Display().WindowGranularity = config_.granularity_kb;
    return *machine_;
  }

  pc::Vga& vga() { return machine_->vga; }
  // Pixel (x, y) of page p, read straight from the card's planes.
  uint8_t PagePixel(int page, int x, int y) { return testpc::PagePixel(vga(), page, x, y); }
  void SetPagePixel(int page, int x, int y, uint8_t v) { testpc::SetPagePixel(vga(), page, x, y, v); }
  // Pixel (x, y) of each of the four pages p becomes source(p, x, y).
  void FillPages(uint8_t (*source)(int page, int x, int y)) {
    for (int p = 0; p < 4; ++p)
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) SetPagePixel(p, x, y, source(p, x, y));
  }

  pc::MachineConfig config_;
  RecordingHost host_;
  std::filesystem::path dir_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<ProgramState> state_;  // the program state of the present boot
};

}  // namespace spine_test
