/*
 * Wires the components to their owning machine and drops the current-machine pointer at
 * destruction.
 */
#include "platform/machine.h"

namespace pc {

Machine::Machine(const MachineConfig& config, Host* host)
    : config_(config), host_(host), vga(*this), video_bios(*this), keyboard(*this), mouse(*this), dos(*this),
      keep(config.keep_dir, config.keep_aside_dir) {}

// A different machine that is current stays current.
Machine::~Machine() {
  if (CurrentOrNull() == this) SetCurrent(nullptr);
}

}  // namespace pc
