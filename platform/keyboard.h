// Keyboard BIOS, interrupt 16h: the type-ahead buffer that the front end
// fills and the program empties. Entries are BIOS words: scan code in the
// high byte, character in the low byte.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

class Machine;
struct Regs;

class Keyboard {
 public:
  // The PC BIOS keeps 15 keys in its 32-byte ring; one more does no harm.
  static constexpr size_t kCapacity = 16;

  explicit Keyboard(Machine& m);

  // AH=00h/10h read a key (waiting through Host::OnKeyWait), AH=01h/11h
  // look at the next key (zf set: none). 00h/01h give the keys as an
  // original PC/XT BIOS would (no E0h bytes, no F11/F12). Other functions
  // leave the registers alone.
  void Interrupt(Regs& regs);

  // Front-end side. A key typed into a full buffer is dropped, as the BIOS
  // does (it beeps).
  void Push(uint16_t bios_code);
  bool Empty() const { return count_ == 0; }
  size_t Count() const { return count_; }
  bool Full() const { return count_ == kCapacity; }
  void Clear() {
    taken_ += count_;
    head_ = count_ = 0;
  }
  // Keys gone from the buffer since power-on (read by the program, or
  // cleared) and keys ever put in (dropped ones not counted): the key that
  // went in as number n (n = Pushed() just before its Push) is still
  // waiting while Taken() <= n.
  uint64_t Taken() const { return taken_; }
  uint64_t Pushed() const { return taken_ + count_; }

 private:
  uint16_t Peek() const { return buffer_[head_]; }
  uint16_t Take();
  // Waits through the host until a key is there (the host may throw).
  void WaitForKey();

  Machine& m_;
  std::array<uint16_t, kCapacity> buffer_{};
  size_t head_ = 0;
  size_t count_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace pc
