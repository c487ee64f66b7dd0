// libFuzzer target: the input is a .PCX file, loaded as the file window, the
// menu graphics or the title picture load theirs; the file's last byte picks
// which, so every input costs one load and one look at the pages.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/pcx.h"
#include "fuzz/fuzz_machine.h"
#include "panels/file_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzpc::Rig& rig = fuzzpc::TheRig();
  rig.Write("PIC.PCX", data, size);
  struct Caller {
    int16_t page, end_line;
    bool window;
    const char* what;
  };
  static constexpr Caller kCallers[] = {{3, 256, true, "file window"}, {0, 512, false, "menu"}, {1, 0, false, "title"}};
  {
    const Caller& c = kCallers[size == 0 ? 0 : data[size - 1] % 3];
    SelectPage(c.page);
    bool drew;
    if (c.window) {
      TFilewindow window;
      window.FileName = "PIC";
      drew = window.LoadPCX();
    } else {
      PcxReader reader;
      drew = PcxLoad("PIC.PCX", 0, 0, c.end_line, reader);
      if (reader.ReadBuffer != nullptr) abort();
    }
    rig.CheckNothingOpen(c.what);
    // A picture may reach lines from the work page down to the caller's end
    // line (for end line 0 to the end of the window); a failed load nothing.
    const int first = 256 * c.page;
    const int end = !drew ? first : c.end_line == 0 ? 1024 : first + c.end_line;
    rig.CheckPagesAndRestore(first, end, c.what);
    rig.CheckDacAndRestore(0, drew ? 256 : 0, c.what);
  }
  SelectPage(0);
  return 0;
}
