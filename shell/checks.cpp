#include "shell/checks.h"

#include <string>

#include "base/strings.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "platform/bus.h"
#include "platform/dos.h"
#include "shell/shell_state.h"


namespace {

constexpr uint32_t MinimumMemory = 0x60000;  // 384 KB; exactly this much is not enough
constexpr uint16_t VesaMode640x480 = 0x101;  // only asked about, never set
const char* const ResultWord[2] = {"failed", "Ok"};

void Line(const std::string& text) { pc::dos::WriteText(text + "\r\n"); }

uint16_t Word(const std::array<uint8_t, 256>& block, size_t offset) {
  return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

}  // namespace

bool MousePresent() {
  pc::Regs r;
  r.ax = 0x0000;  // reset
  pc::Interrupt(0x33, r);
  return r.ax == 0xFFFF;
}

bool VgaPresent() {
  pc::Regs r;
  r.ax = 0x1A00;  // read display combination code; only a VGA BIOS knows it
  pc::Interrupt(0x10, r);
  return pc::Lo(r.ax) == 0x1A;
}

bool GetVesaInfo(std::array<uint8_t, 256>& block) {
  pc::Regs r;
  r.ax = 0x4F00;
  r.es_di = block.data();
  pc::Interrupt(0x10, r);
  return r.ax == 0x004F;
}

bool GetVesaModeInfo(uint16_t mode, std::array<uint8_t, 256>& block) {
  pc::Regs r;
  r.ax = 0x4F01;
  r.cx = mode;
  r.es_di = block.data();
  pc::Interrupt(0x10, r);
  return r.ax == 0x004F;
}

bool CheckHardware() {
  const bool mouse = MousePresent();
  Line(std::string("- checking mouse... ") + ResultWord[mouse]);
  if (!mouse) return false;

  const bool vga = VgaPresent();
  Line(std::string("- checking vga adapter... ") + ResultWord[vga]);
  if (!vga) return false;

  const uint32_t memory = pc::dos::LargestFreeBlock();
  const bool enough = memory > MinimumMemory;
  Line("- checking basememory... " + std::to_string(memory) + " bytes. " + ResultWord[enough]);
  if (!enough) return false;

  // The signature decides, not the function's status: a BIOS may report
  // success and still fill in something else.
  Shell().VesaInfo.fill(0);
  GetVesaInfo(Shell().VesaInfo);
  const bool vesa = Shell().VesaInfo[0] == 'V' && Shell().VesaInfo[1] == 'E' && Shell().VesaInfo[2] == 'S' && Shell().VesaInfo[3] == 'A';
  Line(std::string("- checking VESA bios...") + ResultWord[vesa]);
  if (!vesa) return false;

  Shell().VideoMemoryBlocks = Word(Shell().VesaInfo, 18);
  Line(PadLeft("Version: ", 24, ' ') + IntToStr(Shell().VesaInfo[5]) + "." + IntToStr(Shell().VesaInfo[4]));
  // 16-bit product: 64 MB (1024 blocks) or more shows a wrapped figure.
  const uint16_t kb = static_cast<uint16_t>(Shell().VideoMemoryBlocks * 64);
  Line(PadLeft("Memory: ", 24, ' ') + PadLeft(IntToStr(kb), 5, ' ') + " kB");
  Shell().ModeInfo.fill(0);
  if (GetVesaModeInfo(VesaMode640x480, Shell().ModeInfo)) {
    Display().WindowGranularity = Word(Shell().ModeInfo, 4);
    Line(PadLeft("Window granularity: ", 24, ' ') + PadLeft(IntToStr(Display().WindowGranularity), 5, ' ') + " kB");
  }
  return true;
}
