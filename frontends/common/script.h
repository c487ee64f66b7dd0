// The input script of the headless runner: parsing and validation. The whole
// script is read before the program starts, so a bad line never leaves a
// half-run program behind.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace front {

// `host` lines: how the emulated PC differs from the full one.
struct HostSettings {
  bool mouse = true;
  bool vga = true;
  bool vesa = true;
  std::optional<uint32_t> memory;          // largest free block in bytes
  std::optional<uint16_t> granularity_kb;  // 0: mode information unreadable

  void ApplyTo(pc::MachineConfig& config) const;
};

enum class Op { Frames, Move, Press, Release, Key, Type, Shot, Page };

struct Command {
  Op op = Op::Frames;
  int line = 0;                 // 1-based line of the script
  int32_t a = 0, b = 0;         // frames: a; move: a, b; press/release: a = button; page: a
  std::vector<uint16_t> keys;   // key, type: BIOS codes in the order they go into the buffer
  std::string path;             // shot, page: the file to write
};

struct Script {
  HostSettings host;
  std::vector<Command> commands;
};

// Parses a whole script. On failure returns false and sets error to a
// message that names the line ("line 7: unknown command 'jump'").
// Relative file names of shot and page are resolved against base_dir when it
// is not empty, so a later change of directory cannot move them.
bool ParseScript(std::string_view text, Script& script, std::string& error,
                 const std::string& base_dir = {});

// One `key` argument ("shift+f1", "kp_enter", "ctrl+a", "#") to its BIOS
// code. False when the name is unknown or the combination gives no key.
bool ParseKeySpec(std::string_view spec, uint16_t& code);

// The codes of TEXT typed key by key, with Shift for capitals and shifted
// signs. False when TEXT holds a character no key of the keyboard gives.
bool TypeText(std::string_view text, std::vector<uint16_t>& codes);

}  // namespace front
