// libFuzzer target: the screen-5 loads. Byte 0 chooses .GE5 or .SR5 and the
// palette bank; for .SR5 bytes 1..2 give the length of the .PL5 file that
// follows; the rest of the input is the picture file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/screen5.h"
#include "fuzz/fuzz_machine.h"
#include "panels/color_window.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzpc::Rig& rig = fuzzpc::TheRig();
  const bool sr5 = data[0] & 1;
  const uint8_t base = static_cast<uint8_t>(128 + 16 * ((data[0] >> 1) & 7));
  ++data;
  --size;
  rig.Remove("PIC.PL5");
  if (sr5 && size >= 2) {
    size_t pl5 = static_cast<size_t>(data[0] | data[1] << 8) % 1024;
    data += 2;
    size -= 2;
    if (pl5 > size) pl5 = size;
    if (pl5 > 0) rig.Write("PIC.PL5", data, pl5);
    data += pl5;
    size -= pl5;
  }
  rig.Write(sr5 ? "PIC.SR5" : "PIC.GE5", data, size);
  Panels().ColorWindow.PaletteBase = base;
  SelectPage(3);
  TFilewindow window;
  window.FileName = "PIC";
  window.FileType = sr5 ? 3 : 4;
  const bool loaded = sr5 ? window.LoadSR5() : window.LoadGE5();
  if (!loaded || window.PictureBuffer != nullptr || window.File != -1) abort();
  rig.CheckNothingOpen("screen 5");
  rig.CheckPagesAndRestore(3 * 256, 3 * 256 + 256, "screen 5");
  if (sr5) rig.CheckDacAndRestore(128, 128, "screen 5");
  else rig.CheckDacAndRestore(base, 16, "screen 5");
  rig.Remove(sr5 ? "PIC.SR5" : "PIC.GE5");
  SelectPage(0);
  Panels().ColorWindow.PaletteBase = 128;
  return 0;
}
