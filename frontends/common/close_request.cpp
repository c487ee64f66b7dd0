#include "frontends/common/close_request.h"

#include "platform/keyboard.h"

namespace front {

namespace {
constexpr uint16_t kEscapeKey = 0x011B;  // scan code 01h, character 27
}

CloseRequests::Outcome CloseRequests::Request(pc::Keyboard& keyboard, Clock::time_point now) {
  if (asked_ && keyboard.Taken() <= escape_number_) return Outcome::Waiting;
  if (asked_ && now - asked_at_ < kDoubleClose) return Outcome::End;
  const uint64_t number = keyboard.Pushed();
  keyboard.Push(kEscapeKey);
  // A full buffer drops the key, as the BIOS does; the next request tries again.
  asked_ = keyboard.Pushed() > number;
  escape_number_ = number;
  asked_at_ = now;
  return asked_ ? Outcome::Asked : Outcome::Waiting;
}

}  // namespace front
