// What the tests and benchmarks share to stand up the emulated PC: a host
// that lets everything pass unseen, a fresh machine made the current one and
// let go of again, and the pixels of a 256 x 256 page read and written
// straight in the card's planes (pixel x of a line lies in plane x & 3).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/machine.h"
#include "shell/program_state.h"

namespace testpc {

// Frames, delays, text and mode changes pass unseen. Nothing ever presses a
// key here, so a wait for one ends the run instead of hanging it.
class QuietHost : public pc::Host {
 public:
  static constexpr int kKeyWaitStatus = 1;

  void OnRetrace(pc::Machine&) override {}
  void OnDelay(pc::Machine&, uint32_t) override {}
  void OnKeyWait(pc::Machine&) override { throw pc::RunEnded{kKeyWaitStatus}; }
  void OnText(pc::Machine&, std::string_view) override {}
  void OnModeSet(pc::Machine&, uint8_t) override {}
};

// A fresh machine on `host`, made the one that bus.h and dos.h address.
inline std::unique_ptr<pc::Machine> MakeCurrentMachine(pc::Host& host, const pc::MachineConfig& config = {}) {
  auto machine = std::make_unique<pc::Machine>(config, &host);
  pc::SetCurrent(machine.get());
  return machine;
}

// No machine current any more, and this one gone (a no-op when it is null).
inline void DropMachine(std::unique_ptr<pc::Machine>& machine) {
  pc::SetCurrent(nullptr);
  machine.reset();
}

// Runs f; true when a host hook ended the run from inside it (RunEnded),
// with the hook's status in *status.
inline bool EndsRun(const std::function<void()>& f, int* status = nullptr) {
  try {
    f();
  } catch (const pc::RunEnded& e) {
    if (status) *status = e.status;
    return true;
  }
  return false;
}

// A quiet host with its own current machine and a fresh program state for as
// long as it lives: the rigs of the benchmarks and of tests that only need
// the PC to run.
struct QuietPc {
  explicit QuietPc(const pc::MachineConfig& config = {}) : machine(MakeCurrentMachine(host, config)) {}
  ~QuietPc() { DropMachine(machine); }
  QuietPc(const QuietPc&) = delete;
  QuietPc& operator=(const QuietPc&) = delete;

  ProgramState state;
  QuietHost host;
  std::unique_ptr<pc::Machine> machine;
};

// Plane byte address of pixel (x, y) of 256 x 256 page `page`.
inline uint32_t PageAddress(int page, int x, int y) {
  return static_cast<uint32_t>(page) * pc::Vga::kPageBytes + static_cast<uint32_t>(y) * 64 +
         static_cast<uint32_t>(x) / 4;
}
inline uint8_t PagePixel(const pc::Vga& vga, int page, int x, int y) {
  return vga.PlaneAt(x & 3, PageAddress(page, x, y));
}
inline void SetPagePixel(pc::Vga& vga, int page, int x, int y, uint8_t v) {
  vga.SetPlaneAt(x & 3, PageAddress(page, x, y), v);
}

}  // namespace testpc
