// The headless host: runs a parsed script against the program, taking turns
// with it at its retrace waits and key waits. Time is the machine's virtual
// clock only, so a run gives the same output every time.
#pragma once
#include <cstdint>
#include <ostream>

#include "frontends/common/script.h"
#include "platform/host.h"

namespace front {

class ScriptHost : public pc::Host {
 public:
  // Text the program writes goes to text_out as UTF-8; messages about failed
  // commands (a shot that cannot be written) go to error_out.
  ScriptHost(Script script, std::ostream& text_out, std::ostream& error_out);

  // Runs the commands before the first `frames` one. Call once, with the
  // machine built and current, before the program starts.
  void Begin(pc::Machine& m);

  // A retrace wait counts one frame of the pending `frames` command; at the
  // last one the script takes its turn. With the script used up the run
  // ends here (pc::RunEnded, status 0).
  void OnRetrace(pc::Machine& m) override;
  // Virtual time: the clock has already moved, nothing else to do.
  void OnDelay(pc::Machine& m, uint32_t ms) override;
  // The program would wait for ever: the rest of the frames count is dropped
  // and the script takes its turn at once.
  void OnKeyWait(pc::Machine& m) override;
  void OnText(pc::Machine& m, std::string_view cp437) override;
  void OnModeSet(pc::Machine& m, uint8_t mode) override;

  uint64_t retraces() const { return retraces_; }
  uint64_t key_waits() const { return key_waits_; }
  uint8_t mode() const { return mode_; }
  // Index of the next command to run; commands().size() when used up.
  size_t next_command() const { return next_; }
  bool finished() const { return finished_; }

 private:
  void TakeTurn(pc::Machine& m);
  void Run(pc::Machine& m, const Command& cmd);

  Script script_;
  std::ostream& text_out_;
  std::ostream& error_out_;
  size_t next_ = 0;
  int64_t frames_left_ = 0;
  bool finished_ = false;
  uint64_t retraces_ = 0;
  uint64_t key_waits_ = 0;
  uint8_t mode_ = 3;
};

}  // namespace front
