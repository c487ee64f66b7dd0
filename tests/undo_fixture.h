// Whole runs of the program with the real artwork, driven frame by frame
// through the mouse and the keyboard, for the undo tests: a host that plays
// queued actions at the retraces, helpers for the gestures (choosing a tool,
// picking a colour, clicks, keys) and checkpoints that keep the picture as
// it is at that frame, byte for byte.
//
// A checkpoint is taken with the strip open and the cursor on it (page 3),
// where no coordinates window is shown; the colour window's pixels are
// replaced by the picture under it, which it keeps in its two blocks. So a
// checkpoint is the picture itself: page 2's 65536 pixels and the 768 bytes
// of the DAC.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/display_state.h"
#include "display/slot_pages.h"
#include "frontends/common/script.h"
#include "panels/color_edit.h"
#include "panels/color_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"
#include "panels/undo.h"
#include "platform/machine.h"
#include "shell/piq.h"
#include "tests/temp_dirs.h"
#include "tests/test_machine.h"

namespace undo_test {

// The picture as a checkpoint keeps it, and the history's counts then.
struct Picture {
  std::vector<uint8_t> Pixels;  // page 2, line by line
  std::vector<uint8_t> Dac;     // 256 x red, green, blue
  size_t Undos = 0, Redos = 0;
  int Slot = 0;
  bool operator==(const Picture& o) const { return Pixels == o.Pixels && Dac == o.Dac; }
};

// Where two pictures differ, for failure messages.
inline std::string Differences(const Picture& a, const Picture& b) {
  int pixels = 0, dac = 0;
  std::string first;
  for (size_t i = 0; i < a.Pixels.size() && i < b.Pixels.size(); ++i)
    if (a.Pixels[i] != b.Pixels[i] && pixels++ == 0)
      first = " first at (" + std::to_string(i % 256) + "," + std::to_string(i / 256) + ")";
  for (size_t i = 0; i < a.Dac.size() && i < b.Dac.size(); ++i) dac += a.Dac[i] != b.Dac[i];
  return std::to_string(pixels) + " pixels" + first + ", " + std::to_string(dac) + " DAC bytes differ";
}

class ActionHost : public pc::Host {
 public:
  using Action = std::function<void(pc::Machine&)>;
  std::deque<Action> frames;

  // With the actions used up the run ends (status 0).
  void OnRetrace(pc::Machine& m) override {
    if (frames.empty()) throw pc::RunEnded{0};
    Action a = std::move(frames.front());
    frames.pop_front();
    if (a) a(m);
  }
  void OnDelay(pc::Machine&, uint32_t) override {}
  // The text phase's key wait gets Enter; any later wait ends the run.
  void OnKeyWait(pc::Machine& m) override {
    if (key_waits_++ > 0) throw pc::RunEnded{98};
    m.keyboard.Push(0x1C0D);
  }
  void OnText(pc::Machine&, std::string_view) override {}
  void OnModeSet(pc::Machine&, uint8_t) override {}

 private:
  int key_waits_ = 0;
};

inline uint16_t KeyCode(const char* spec) {
  uint16_t code = 0;
  EXPECT_TRUE(front::ParseKeySpec(spec, code)) << spec;
  return code;
}

class UndoRun : public ::testing::Test {
 protected:
  // The cursor's place on the open strip during checkpoints: above icon 12,
  // which has no tool to choose by accident.
  static constexpr int ParkX = 16 * 12 + 8, ParkY = 262;

  void SetUp() override {
    dir_ = testpc::MakeDosTempDir("UN");
    ASSERT_FALSE(dir_.empty());
    const std::filesystem::path build(PIQ_BUILD_DIR);
    if (!std::filesystem::exists(build / "PIQMENU.PCX")) GTEST_SKIP() << "no PIQMENU.PCX in the build directory";
    for (const char* f : {"PIQ.PCX", "PIQMENU.PCX"}) std::filesystem::copy_file(build / f, dir_ / f);
    // The title, the key wait behind it and the strip sliding in.
    Idle(200);
  }
  void TearDown() override {
    testpc::DropMachine(machine_);
    testpc::RemoveTempDir(dir_);
  }

  // Runs the program through every queued action.
  void Run() {
    pc::MachineConfig config;
    config.working_dir = dir_.string();
    config.program_path = (dir_ / "PIQ.EXE").string();
    config.keep_dir = keep_dir_;
    machine_ = testpc::MakeCurrentMachine(host_, config);
    int status = -1;
    ASSERT_TRUE(testpc::EndsRun([] { RunPiq(); }, &status));
    ASSERT_EQ(status, 0) << "the run ended early";
  }

  void Frame(ActionHost::Action a) { host_.frames.push_back(std::move(a)); }
  void Idle(int n) {
    for (int i = 0; i < n; ++i) Frame(nullptr);
  }
  // The cursor to (x, y), lines counted as the program counts them (16..271
  // while the strip is open, 0..255 while it is closed).
  void To(int x, int y, int frames = 2) {
    ToWhere([x, y] { return std::pair{x, y}; }, frames);
  }
  void ToWhere(std::function<std::pair<int, int>()> where, int frames = 2) {
    Frame([where](pc::Machine& m) {
      const auto [x, y] = where();
      m.mouse.AddMotion(x - Panels().Mouse.RawX, y - Panels().Mouse.RawY);
    });
    Idle(frames);
  }
  void Press(int button = pc::MouseDevice::kLeft, int frames = 2) {
    Frame([button](pc::Machine& m) { m.mouse.SetButton(button, true); });
    Idle(frames);
  }
  void Release(int button = pc::MouseDevice::kLeft, int frames = 20) {
    Frame([button](pc::Machine& m) { m.mouse.SetButton(button, false); });
    Idle(frames);
  }
  void Click(int x, int y, int button = pc::MouseDevice::kLeft) {
    To(x, y);
    Press(button);
    Release(button);
  }
  void RightClick(int x, int y) { Click(x, y, pc::MouseDevice::kRight); }
  void Key(const char* spec) {
    const uint16_t code = KeyCode(spec);
    Frame([code](pc::Machine& m) { m.keyboard.Push(code); });
    Idle(4);
  }
  void Type(const std::string& text) {
    std::vector<uint16_t> codes;
    ASSERT_TRUE(front::TypeText(text, codes));
    for (uint16_t c : codes) {
      Frame([c](pc::Machine& m) { m.keyboard.Push(c); });
      Idle(2);
    }
  }

  // With the strip open: icon `tool` is chosen and the strip closes.
  void Choose(int tool) {
    Click(16 * tool + 8, 262);
    Idle(20);
  }
  // With the strip closed: swatch i of the colour window.
  void PickColour(int i) { Click(8, 8 + 8 * i + 3); }
  // With the strip closed: a right click away from the colour window opens
  // it; the cursor then waits on it.
  void OpenStrip() {
    RightClick(200, 200);
    To(ParkX, ParkY, 4);
  }
  // With the strip open and the cursor parked: a click on the picture
  // closes the strip and changes nothing else.
  void CloseStrip() {
    Click(128, 128);
    Idle(10);
  }
  // With the strip open: the picture as it is now, kept under name.
  void Checkpoint(const std::string& name) {
    To(ParkX, ParkY, 2);
    Frame([this, name](pc::Machine& m) { shots_[name] = Take(m); });
  }

  static Picture Take(pc::Machine& m) {
    Picture p;
    p.Pixels.resize(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) p.Pixels[y * 256 + x] = testpc::PagePixel(m.vga, 2, x, y);
    const TColorWindow& w = Panels().ColorWindow;
    if (w.Shown) {
      Under(p, w.PanelX, w.PanelY, w.PanelUnder.Pointer);
      Under(p, w.BankX, w.BankY, w.BankUnder.Pointer);
    }
    for (int i = 0; i < 256; ++i)
      for (uint8_t c : m.vga.Dac(i)) p.Dac.push_back(c);
    p.Slot = Display().PictureSlot;
    p.Undos = Panels().PictureUndo.History.UndoCount(Display().PictureSlot);
    p.Redos = Panels().PictureUndo.History.RedoCount(Display().PictureSlot);
    return p;
  }
  // A saved block put back into a checkpoint: column by column.
  static void Under(Picture& p, int x0, int y0, const ImageBlock* b) {
    if (b == nullptr) return;
    for (int c = 0; c < b->Width; ++c)
      for (int r = 0; r < b->Height; ++r)
        if (x0 + c < 256 && y0 + r < 256) p.Pixels[(y0 + r) * 256 + x0 + c] = b->Pixels()[c * b->Height + r];
  }

  const Picture& Shot(const std::string& name) {
    static const Picture none;
    auto it = shots_.find(name);
    EXPECT_NE(it, shots_.end()) << "no checkpoint " << name;
    return it == shots_.end() ? none : it->second;
  }

  std::filesystem::path dir_;
  ActionHost host_;
  std::unique_ptr<pc::Machine> machine_;
  std::string keep_dir_;  // the machine's keep store; none when empty
  std::map<std::string, Picture> shots_;
  int panel_state_ = -1;
};

}  // namespace undo_test
