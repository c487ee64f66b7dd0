// Keyboard BIOS buffer (int 16h) and mouse driver counters (int 33h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/bus.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

// Checks the emulated keyboard and mouse through the interrupts a DOS program would call. A test
// feeds keys, motion or buttons straight into the machine's devices, then reads them back with
// Int, which loads ax, raises the interrupt and returns the resulting registers. When a read finds
// the key buffer empty, control passes to the host's OnKeyWait, where a test either pushes a key
// or lets the exception end the wait. The fixture owns one machine at a time and rebuilds it for
// each test.
class InputHost : public pc::Host {
 public:
  std::function<void(pc::Machine&)> on_key_wait;
  int key_waits = 0;
  void OnRetrace(pc::Machine&) override {}
  void OnDelay(pc::Machine&, uint32_t) override {}
  void OnKeyWait(pc::Machine& m) override {
    ++key_waits;
    if (on_key_wait) on_key_wait(m);
    else throw pc::RunEnded{3};
  }
  void OnText(pc::Machine&, std::string_view) override {}
  void OnModeSet(pc::Machine&, uint8_t) override {}
};

class DevicesInput : public ::testing::Test {
 protected:
  // The old machine is dropped before its successor is made, so a test can call this again to swap
  // the one from SetUp.
  void Build(bool mouse_present = true) {
    testpc::DropMachine(machine_);
    pc::MachineConfig config;
    config.mouse_present = mouse_present;
    machine_ = testpc::MakeCurrentMachine(host_, config);
  }
  void SetUp() override { Build(); }
  void TearDown() override { testpc::DropMachine(machine_); }
  pc::Regs Int(uint8_t vector, uint16_t ax) {
    pc::Regs r;
    r.ax = ax;
    pc::Interrupt(vector, r);
    return r;
  }
  pc::Machine& m() { return *machine_; }

  // Declared before machine_, so it is destroyed after the machine that was built on it.
  InputHost host_;
  std::unique_ptr<pc::Machine> machine_;
};

TEST_F(DevicesInput, KeyWaitingLeavesTheKeyAndReadTakesIt) {
  EXPECT_TRUE(Int(0x16, 0x1100).zf);
  m().keyboard.Push(0x1E61);
  m().keyboard.Push(0x48E0);
  pc::Regs r = Int(0x16, 0x1100);
  EXPECT_FALSE(r.zf);
  EXPECT_EQ(r.ax, 0x1E61);
  EXPECT_EQ(Int(0x16, 0x1100).ax, 0x1E61);  // still there
  EXPECT_EQ(m().keyboard.Count(), 2u);
  EXPECT_EQ(Int(0x16, 0x1000).ax, 0x1E61);
  EXPECT_EQ(Int(0x16, 0x1000).ax, 0x48E0);
  EXPECT_TRUE(m().keyboard.Empty());
  EXPECT_TRUE(Int(0x16, 0x1100).zf);
  EXPECT_EQ(host_.key_waits, 0);
}

TEST_F(DevicesInput, ReadWithAnEmptyBufferAsksTheHostUntilAKeyComes) {
  host_.on_key_wait = [this](pc::Machine& mm) {
    // OnKeyWait counts before it calls this, so calls 1 and 2 return without a key and the read
    // has to ask again; call 3 supplies it.
    if (host_.key_waits == 3) mm.keyboard.Push(0x011B);  // two empty-handed returns first
  };
  EXPECT_EQ(Int(0x16, 0x1000).ax, 0x011B);
  EXPECT_EQ(host_.key_waits, 3);

  host_.on_key_wait = nullptr;  // the host ends the run instead
  try {
    Int(0x16, 0x1000);
    FAIL() << "RunEnded expected";
  } catch (const pc::RunEnded& e) {
    EXPECT_EQ(e.status, 3);
  }
}

TEST_F(DevicesInput, FullBufferDropsFurtherKeysAndWrapsRound) {
  const size_t capacity = pc::Keyboard::kCapacity;
  ASSERT_GE(capacity, 16u);
  for (int round = 0; round < 3; ++round) {  // the ring index wraps round
    // The last five pushes find no room. The oldest keys stay and the newest are lost, so the
    // reads below start at 0x0200 in each round.
    for (size_t i = 0; i < capacity + 5; ++i) m().keyboard.Push(static_cast<uint16_t>(0x0200 + i));
    EXPECT_EQ(m().keyboard.Count(), capacity);
    for (size_t i = 0; i < capacity; ++i) EXPECT_EQ(Int(0x16, 0x1000).ax, 0x0200 + i);
    EXPECT_TRUE(m().keyboard.Empty());
    m().keyboard.Push(0x1C0D);
    EXPECT_EQ(Int(0x16, 0x1000).ax, 0x1C0D);
  }
}

TEST_F(DevicesInput, OldReadFunctionGivesStandardCodes) {
  m().keyboard.Push(0x8500);  // F11: unknown to the original BIOS, skipped
  m().keyboard.Push(0x48E0);
  m().keyboard.Push(0xE00D);
  // The peek passes over 0x8500 and turns the grey key's low byte E0 into 0, giving 0x4800. It
  // leaves that key for the read that follows.
  EXPECT_EQ(Int(0x16, 0x0100).ax, 0x4800);
  EXPECT_EQ(Int(0x16, 0x0000).ax, 0x4800);
  // The keypad Enter code 0xE00D comes back as that of the main Enter key.
  EXPECT_EQ(Int(0x16, 0x0000).ax, 0x1C0D);
}

TEST_F(DevicesInput, MouseCountsMickeysSinceTheLastRead) {
  pc::Regs r = Int(0x33, 0x0000);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);

  r = Int(0x33, 0x000B);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
  m().mouse.AddMotion(5, -3);
  m().mouse.AddMotion(2, -1);
  r = Int(0x33, 0x000B);
  EXPECT_EQ(static_cast<int16_t>(r.cx), 7);
  EXPECT_EQ(static_cast<int16_t>(r.dx), -4);
  r = Int(0x33, 0x000B);  // reset by the read
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);

  // Far more motion than 16 bits hold stops at the bound instead of wrapping.
  for (int i = 0; i < 10; ++i) m().mouse.AddMotion(30000, -30000);
  r = Int(0x33, 0x000B);
  EXPECT_EQ(static_cast<int16_t>(r.cx), 32767);
  EXPECT_EQ(static_cast<int16_t>(r.dx), -32768);
  m().mouse.AddMotion(40000, 0);
  m().mouse.AddMotion(-40001, 0);  // stopped at 32767 first
  // The bound applies at each AddMotion, not at the read: 40000 is held as 32767, and 32767 -
  // 40001 gives -7234. Summing first would give -1.
  EXPECT_EQ(static_cast<int16_t>(Int(0x33, 0x000B).cx), 32767 - 40001);
}

TEST_F(DevicesInput, MouseButtonBits) {
  EXPECT_EQ(Int(0x33, 0x0003).bx, 0);
  m().mouse.SetButton(pc::MouseDevice::kLeft, true);
  EXPECT_EQ(Int(0x33, 0x0003).bx, 1);
  m().mouse.SetButton(pc::MouseDevice::kRight, true);
  EXPECT_EQ(Int(0x33, 0x0003).bx, 3);
  m().mouse.SetButton(pc::MouseDevice::kLeft, false);
  m().mouse.SetButton(7, true);  // no such button
  // Releasing the left button takes 3 down to 2, and button 7 adds no bit.
  EXPECT_EQ(Int(0x33, 0x0003).bx, 2);
  EXPECT_EQ(m().mouse.Buttons(), 2);
}

TEST_F(DevicesInput, NoMouseDriver) {
  Build(false);
  EXPECT_EQ(Int(0x33, 0x0000).ax, 0);
  m().mouse.AddMotion(4, 4);
  pc::Regs r = Int(0x33, 0x000B);
  EXPECT_EQ(r.ax, 0x000B);  // untouched, as with no driver
  EXPECT_EQ(r.cx, 0);
}

}  // namespace
