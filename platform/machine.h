// The emulated PC as a front end sees it: one Machine per run, made current
// for the program with SetCurrent. The components answer the program's port
// accesses, window accesses, interrupts and DOS calls (bus.h, dos.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_host.h"
#include "platform/host.h"
#include "platform/keep_store.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/session.h"
#include "platform/vga.h"
#include "platform/video_bios.h"

namespace pc {

struct MachineConfig {
  bool mouse_present = true;        // int 33h reset answers FFFFh
  bool vga_present = true;          // int 10h 1A00h answers 1Ah
  bool vesa_present = true;         // int 10h 4F00h fills a "VESA" block
  bool vesa_signature = true;       // false: 4F00h reports success, but the block lacks "VESA"
  uint32_t largest_free_block = 0;  // 0: the honest figure of the host
  uint16_t granularity_kb = 64;     // 0: mode information cannot be read
  uint32_t video_memory = 1u << 20; // bytes, four planes
  std::string program_path;         // host path of the program file
  // A host directory whose files show through in the program's directory:
  // a name that the program's directory lacks is read from here (an
  // installed program's pictures, shared read-only, while its log goes to
  // the user's own directory). Empty: none.
  std::string program_data_dir;
  std::vector<std::string> params;  // the program's command-line parameters
  uint32_t start_time_ms = 10u * 3600 * 1000;  // time of day at power-on, ms after midnight
  std::string working_dir;          // host directory made current at start; empty: the process's
  std::string drive_root;           // host directory that is C:\; empty: the host's root
  // The keep store's host directory (platform/keep_store.h), made by the
  // front end; empty: the program keeps nothing. keep_aside_dir is where
  // its files are set aside (empty: "set-aside" inside it).
  std::string keep_dir;
  std::string keep_aside_dir;
};

class Machine {
 private:
  // Declared first: the components below read them while they are built.
  MachineConfig config_;
  Host* host_;
  uint64_t now_ns_ = 0;

 public:
  Machine(const MachineConfig& config, Host* host);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  Host& host() { return *host_; }
  void set_host(Host* host) { host_ = host; }

  // Virtual time since power-on. Moves only when the program waits (retrace
  // polling, delays); the front ends pace real time against it.
  uint64_t now_ns() const { return now_ns_; }
  void Advance(uint64_t ns) { now_ns_ += ns; }

  // When set, every byte the program writes to a port is appended here in
  // order, a 16-bit write as its two byte writes; for tests that check how
  // registers are programmed.
  std::vector<std::pair<uint16_t, uint8_t>>* port_writes = nullptr;

  Vga vga;
  VideoBios video_bios;
  Keyboard keyboard;
  MouseDevice mouse;
  DosHost dos;
  KeepStore keep;
  Session session;
};

// The machine that bus.h and dos.h address. Null until a front end sets it.
void SetCurrent(Machine* machine);
Machine& Current();
Machine* CurrentOrNull();

}  // namespace pc
