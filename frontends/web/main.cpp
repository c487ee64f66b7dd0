// piq.html: the program in a web page. The page (page.js) mounts drive C:
// from the browser's store before the program starts and talks to the host
// through the exported functions below; the program runs as it does in the
// window, its waits handing the browser its turn.
#include <emscripten.h>
#include <emscripten/heap.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontends/web/web_host.h"
#include "frontends/web/web_keys.h"
#include "platform/machine.h"
#include "shell/piq.h"

namespace {

// Where the page puts drive C: and the program's own files.
constexpr char kDriveRoot[] = "/C";
constexpr char kProgramFile[] = "/C/PIQ/PIQ.EXE";
// The artwork packed into the page: it shows through in C:\PIQ, where the
// log goes.
constexpr char kArtworkDir[] = "/piq-data";
// Unsaved pictures, kept by the page in the browser's store beside drive C:;
// pictures the user chose not to bring back are set aside onto the drive,
// in C:\RECOVERY, where the files panel reaches them.
constexpr char kRecoveryDir[] = "/piq-recovery";
constexpr char kSetAsideDir[] = "/C/RECOVERY";

front::WebHost* g_host = nullptr;
pc::Machine* g_machine = nullptr;
char g_key_code[32];  // KeyboardEvent.code of the key being passed in

uint32_t HeapRoom() {
  const uintptr_t used = reinterpret_cast<uintptr_t>(sbrk(0));
  const size_t max = emscripten_get_heap_max();
  return max > used ? static_cast<uint32_t>(max - used) : 0;
}

}  // namespace

extern "C" {

// The buffer the page writes a key's code name into before piq_key.
EMSCRIPTEN_KEEPALIVE char* piq_key_buffer() { return g_key_code; }

// The key named in piq_key_buffer with modifiers (bit 0 Shift, 1 Ctrl, 2 Alt,
// 3 Caps Lock, 4 Num Lock). 1 when the PC has the key (the page then keeps
// it from the browser), 0 otherwise.
EMSCRIPTEN_KEEPALIVE int piq_key(int mods) {
  g_key_code[sizeof g_key_code - 1] = '\0';
  const pc::HostKey key = front::HostKeyFromDomCode(g_key_code);
  if (key == pc::HostKey::kNone) return 0;
  // Ctrl with =, - or 0 magnifies the view; the program never sees them.
  if ((mods & 2) && g_host && g_host->ZoomKey(g_key_code)) return 1;
  pc::KeyMods m;
  m.shift = mods & 1;
  m.ctrl = mods & 2;
  m.alt = mods & 4;
  m.caps_lock = mods & 8;
  m.num_lock = mods & 16;
  if (g_host) {
    if (const uint16_t code = pc::BiosKeyCode(key, m)) g_host->QueueKey(code);
  }
  return 1;
}

// Any key for the text phase's wait (a click on the text).
EMSCRIPTEN_KEEPALIVE void piq_any_key() {
  if (g_host && !g_host->graphics()) g_host->QueueKey(0x1C0D);
}

EMSCRIPTEN_KEEPALIVE void piq_motion(int dx, int dy, int shown_w, int shown_h) {
  if (g_host) g_host->QueueMotion(dx, dy, shown_w, shown_h);
}

// Without Pointer Lock: the pointer over screen pixel (x, y); lost = 1 when
// it has just come back over the screen.
EMSCRIPTEN_KEEPALIVE void piq_pointer(int x, int y, int lost) {
  if (g_host) g_host->QueuePointer(x, y, lost != 0);
}

// button: 0 left, 1 right, 2 middle (the mouse driver's numbering).
EMSCRIPTEN_KEEPALIVE void piq_button(int button, int down) {
  if (g_host) g_host->QueueButton(button, down != 0);
}

// 0 free, 1 Pointer Lock (relative motion), 2 without the lock (the cursor
// follows the pointer).
EMSCRIPTEN_KEEPALIVE void piq_capture(int how) {
  if (g_host && how >= 0 && how <= 2) g_host->SetCaptured(static_cast<front::WebHost::Capture>(how));
}

EMSCRIPTEN_KEEPALIVE void piq_redraw() {
  if (g_host) g_host->Redraw();
}

// The machine's current directory as a host path, for the page's upload and
// download buttons.
EMSCRIPTEN_KEEPALIVE const char* piq_current_dir() {
  static std::string dir;
  dir = g_machine ? g_machine->dos.HostCurrentDir() : std::string(kDriveRoot);
  return dir.c_str();
}

EMSCRIPTEN_KEEPALIVE double piq_retraces() { return g_host ? static_cast<double>(g_host->retraces()) : 0; }
EMSCRIPTEN_KEEPALIVE double piq_presents() { return g_host ? static_cast<double>(g_host->presents()) : 0; }

}  // extern "C"

EM_JS(void, page_ended, (int status), { Module.piqPage.ended(status); });

int main() {
  pc::MachineConfig config;
  config.program_path = kProgramFile;
  config.program_data_dir = kArtworkDir;
  config.drive_root = kDriveRoot;
  config.working_dir = kDriveRoot;
  config.largest_free_block = HeapRoom();
  config.keep_dir = kRecoveryDir;
  config.keep_aside_dir = kSetAsideDir;
  g_host = new front::WebHost();
  g_machine = new pc::Machine(config, g_host);
  pc::SetCurrent(g_machine);
  const int status = RunPiq();
  std::fflush(nullptr);
  page_ended(status);
  return status;
}
