// The window's close button (or SIGINT, Ctrl+C in the terminal, while the
// editor runs). A close request puts an Escape key into the program's buffer, so
// that the program asks its own quit question where it reads keys; a second
// request within two seconds of one the program has answered ends the run
// at once. While the first Escape still waits unread (a tool, the zoom window
// or the colour editor is at work and reads no keys), further requests add
// nothing and end nothing: the user sees no question yet, and a second
// click must not throw away eight pictures without one. Kept apart from SDL
// so that it can be tested.
#pragma once
#include <chrono>
#include <cstdint>

namespace pc {
class Keyboard;
}

namespace front {

class CloseRequests {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kDoubleClose{2};

  enum class Outcome {
    Asked,    // an Escape went into the buffer
    Waiting,  // the last Escape is still unread: nothing done
    End,      // the run is to end now
  };

  Outcome Request(pc::Keyboard& keyboard, Clock::time_point now);

 private:
  bool asked_ = false;
  uint64_t escape_number_ = 0;  // the Escape's number among the keys pushed
  Clock::time_point asked_at_;
};

}  // namespace front
