// The main program: the text phase (banner, checks, key wait, the log), the
// graphics start-up, the main loop and the way back to text mode.
#include "shell/piq.h"

#include <array>
#include <memory>
#include <string_view>

#include "base/keyboard.h"
#include "base/log.h"
#include "base/random.h"
#include "base/state.h"
#include "base/strings.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_mode.h"
#include "drawing/primitives.h"
#include "formats/pcx.h"
#include "panels/buttons.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/drives.h"
#include "panels/file_window.h"
#include "panels/menu.h"
#include "panels/panel_state.h"
#include "panels/slots.h"
#include "panels/undo.h"
#include "panels/zoom_window.h"
#include "platform/bus.h"
#include "platform/dos.h"
#include "shell/checks.h"
#include "shell/key_command.h"
#include "shell/program_state.h"
#include "shell/shell_state.h"
#include "shell/tool_choice.h"
#include "tools/tools.h"

namespace {

constexpr uint16_t EscapeKey = 27;
constexpr uint16_t NoKey = 0xFFFF;
constexpr int16_t StripTop = MenuHeight + 211;    // Mouse.Y above this is on the picture
constexpr int16_t PanelTop = MenuHeight + 228;    // from here down: the option panel
constexpr int TitleSteps = 59;      // display start 256 x i, 4 lines a frame
constexpr uint16_t TitleWaitMs = 2001;

// E1h: the sharp s of code page 437, standing for a beta.
constexpr std::string_view Beta = "\xE1";

void Line(const std::string& text) { pc::dos::WriteText(text + "\r\n"); }

void StartupText() {
  const std::string beta(Beta);
  Line("Piq+ version 0.9" + beta + " - MSX Image designer for the PC");
  Line(RepeatChar('-', 79));
  Line("Usage: PIQ [/DEBUG]");
  Line("");
  Line("The debug option opens a file PIQ_LOG.TXT that logs critical functions that:");
  Line("  - make extensive use of undocumented features of the vga");
  Line("  - allocate or dispose chunks of memory");
  Line("All messages are flushed to disk immediatly, if PIQ+ crashes the last");
  Line("  activity is logged.");
  Line("What to do when a bug is found?");
  Line("  Report it as the README says, with PIQ_LOG.TXT, and describe the fault");
  Line("  as accurate as possible, or call your local exterminator.");
  Line("");
  Line("Enjoy this " + beta + "-release!");
  Line("");
}

// The BIOS clears the text screen by scrolling the whole window up (int 10h,
// AH = 06h, AL = 0), then puts the cursor home.
void ClearTextScreen() {
  pc::Regs r;
  r.ax = 0x0600;
  r.bx = 0x0700;  // grey on black
  r.cx = 0x0000;
  r.dx = 0x184F;  // row 24, column 79
  pc::Interrupt(0x10, r);
  pc::Regs home;
  home.ax = 0x0200;
  home.dx = 0x0000;
  pc::Interrupt(0x10, home);
}

// The directory part of a DOS path, with its backslash; "" for a bare name.
std::string DirectoryOf(const std::string& path) {
  const size_t end = path.find_last_of("\\:");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Pages 0..3 end in colour 0, every page above them in PaletteBase, colour 0
// of the picture. The bank count is worked out in 32 bits: in 16 bits 64 MB
// of video memory gives 0 banks and the slot pages would keep whatever the
// memory held. The window (four pages, 256 KB of video memory) moves on by
// its own size, so each byte is filled once instead of 256 / granularity
// times; what ends up in memory is the same.
void ClearVideoMemory() {
  constexpr uint32_t WindowKb = 256;
  const uint32_t unit = WindowUnitKb();
  uint32_t banks = static_cast<uint32_t>(Shell().VideoMemoryBlocks) * 64 / unit;
  if (banks > 0xFFFF) banks = 0xFFFF;  // the window position is 16-bit
  const uint32_t step = unit >= WindowKb ? 1 : WindowKb / unit;
  for (uint32_t bank = banks; bank >= 1 && bank <= banks; bank -= step) {
    SetVesaWindow(static_cast<uint16_t>(bank));
    FillBank(static_cast<uint8_t>(Panels().ColorWindow.PaletteBase));
    if (bank < step) break;
  }
  SetVesaWindow(0);
  FillBank(0);
}

void LoadPicture(const std::string& name, int16_t end_line) {
  PcxReader reader;
  PcxLoad(Base().ProgramDir + name, 0, 0, end_line, reader);
}

// The title picture of page 1 rises from the split line: from screen line
// 200 down the screen shows page 0, still all colour 0.
void TitleAnimation() {
  SetSplitLine(400);
  for (int i = 0; i < TitleSteps; ++i) {
    SetDisplayStart(static_cast<uint16_t>(256 * i));
    WaitRetrace();
  }
}

// About two seconds, cut short by a key, which stays in the buffer for the
// main loop.
void TitleWait() {
  uint16_t delays = 0;
  do {
    pc::dos::Delay(1);
    ++delays;
  } while (delays < TitleWaitMs && !KeyWaiting());
}

void CutBlock(const ArtRect& r, BlockHandle& handle) {
  AllocBlock(r.X1, r.Y1, r.X2, r.Y2, handle);
  GetBlock(r.X1, r.Y1, r.X2, r.Y2, handle.Pointer);
}

bool CursorIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return Panels().Mouse.X >= x1 && Panels().Mouse.X <= x2 && Panels().Mouse.Y >= y1 && Panels().Mouse.Y <= y2;
}

// A left click while the strip is shown, above the option panel: on the
// strip it chooses the icon under the cursor; either way the strip closes.
void StripClick() {
  Panels().Mouse.Show(false);
  SelectPage(3);
  XorIconHighlight();
  if (Panels().Mouse.Y > StripTop) Base().CurrentTool = static_cast<uint8_t>(Panels().Mouse.X / 16);
  XorIconHighlight();
  SelectPage(2);
  Panels().Mouse.Show(true);
  Panels().Mouse.WaitRelease();
  ConcealStrip(Base().MenuState == 2 ? PanelShown : StripShown, 0);
  Base().MenuState = 0;
  if (ToolShowsCoordinates(Base().CurrentTool)) Panels().CoordWindow.Show();
}

// A left click with the strip hidden.
void PictureClick() {
  const TColorWindow& w = Panels().ColorWindow;
  if (CursorIn(w.PanelX, w.PanelY, static_cast<int16_t>(w.PanelX + 16), static_cast<int16_t>(w.PanelY + 135))) {
    Panels().ColorWindow.PickColor();
    return;
  }
  if (CursorIn(w.BankX, w.BankY, static_cast<int16_t>(w.BankX + 8), static_cast<int16_t>(w.BankY + 65))) {
    Panels().ColorWindow.PickBank();
    return;
  }
  Panels().ColorWindow.Hide();
  // The tool of CurrentTool; icons without a tool do nothing.
  RunTool();
  Panels().ColorWindow.Show();
}

}  // namespace

void StartUp() {
  Base().ProgramDir = DirectoryOf(pc::dos::ProgramPath());
  // A path without a directory leaves the files in the current directory;
  // AddBackslash would make that the root.
  if (!Base().ProgramDir.empty()) Base().ProgramDir = AddBackslash(Base().ProgramDir);
  FindDrives();
  InitGraphics();
  Panels().Mouse.Init();
  ClearVideoMemory();

  SelectPage(1);
  LoadPicture("PIQ.PCX", 0);
  TitleAnimation();
  TitleWait();
  ShowPage(2);
  SetSplitLine(1023);  // below the last scan line: no split

  SelectPage(0);
  DebugLog("init", "Loading menu image PIQMENU.PCX", true);
  LoadPicture("PIQMENU.PCX", 512);  // pages 0 and 1, and the interface palette
  Base().MenuState = 0;
  Base().CurrentTool = 0;
  // Every picture slot starts with the artwork's palette, read from the DAC
  // once (a whole block leaves the read index where it began).
  ReadDacBlock(Display().PicturePalettes[0]);
  for (DacBlock& palette : Display().PicturePalettes) palette = Display().PicturePalettes[0];

  SelectPage(2);
  FillArea(0, 0, 255, 255, static_cast<uint8_t>(Panels().ColorWindow.PaletteBase), ModeSet);
  Base().CurrentColor = static_cast<uint8_t>(Panels().ColorWindow.PaletteBase);

  DebugLog("init", "Allocating memory for buttons and pointer", true);
  SelectPage(0);
  Panels().ColorWindow.Init();  // page 0, the artwork, is the work page: it marks the current bank there
  Panels().CoordWindow.Init();
  CutBlock(ArtRadioOn, Display().RadioOn);
  CutBlock(ArtRadioOff, Display().RadioOff);
  CutBlock(ArtCursor, Display().CursorShape);

  SelectPage(2);
  Panels().Mouse.Show(true);
  Panels().ColorWindow.Show();
  // The cursor starts at (128, 128), away from the colour window, so this
  // opens the strip: the main loop starts in MenuState 1.
  ToggleMenu();
  Panels().FileDone = false;
  Panels().HighlightOn = false;
  Randomize();
  // The history starts from the empty picture of the first slot.
  Panels().PictureUndo.Reset();
  Panels().PictureUndo.Init();
  Panels().Recovery.Start();
}

void MainLoop() {
  // The zoom window starts at 4x; its renderer is set to match before any use.
  Panels().ZoomWindow.Renderer = RenderZoom4;
  // A right click that ended the line tool, the rotate panel or the zoom
  // window is handed on: the next pass opens the strip however soon the
  // button came up.
  bool tool_right_click = false;
  do {
    Panels().Mouse.Poll();
    // Set when this pass ran something that may have changed the picture;
    // an idle pass leaves the page unread.
    bool acted = false;
    // A finished file window counts as a right click.
    if (Panels().Mouse.RightButton || Panels().FileDone || tool_right_click) {
      tool_right_click = false;
      ToggleMenu();
      Base().LastKey = NoKey;
      do {
        Panels().Mouse.Poll();
      } while (Panels().Mouse.RightButton);
      Panels().FileDone = false;
      acted = true;
    }
    if (KeyPoll()) {
      KeyCommand();
      acted = true;
    }
    if (Panels().Mouse.LeftButton) {
      if (Base().MenuState == 1 || Base().MenuState == 2) {
        if (Panels().Mouse.Y < PanelTop)
          StripClick();
        else
          OptionPanel();
      } else if (Base().MenuState == 0) {
        Panels().Mouse.RightPressed = false;
        PictureClick();
        // The line tool and the rotate panel end on a right click and return
        // without waiting for its release.
        tool_right_click =
            Panels().Mouse.RightPressed && (Base().CurrentTool == 1 || Base().CurrentTool == 7);
      }
      acted = true;
    } else if (Base().MenuState == 0) {
      Panels().CoordWindow.Refresh();
      if (Panels().CoordWindow.CursorOver) Panels().CoordWindow.Jump();
      if (Base().CurrentTool == 11) {
        Panels().Mouse.RightPressed = false;
        ZoomTool();
        tool_right_click = Panels().Mouse.RightPressed;
        acted = true;
      }
      if (Base().CurrentTool == 14) {
        Panels().FileWindow.Init();
        Panels().FileWindow.Run();
        Panels().FileWindow.Done();
        acted = true;
        // Closed by a load or a save (Escape leaves its key): the picture
        // shown now matches a file.
        if (Panels().FileDone && Base().LastKey != EscapeKey) Panels().Recovery.PictureFiled();
        // Escape closed the window; now it asks the quit question, as it
        // does here. On no the strip comes back, as after any closing.
        if (Base().LastKey == EscapeKey) KeyCommand();
      }
    }
    // Whatever changed the picture in this pass is one step of its history.
    if (acted) Panels().PictureUndo.Record();
    // Between passes no tool is in use: the moment to keep unsaved pictures.
    Panels().Recovery.Pass();
  } while (Base().LastKey != EscapeKey);
}

void ShutDown() {
  DebugLog("done", "freeing memory for buttons", true);
  FreeBlock(Display().RadioOn);
  FreeBlock(Display().RadioOff);
  DebugLog("done", "disposing of cursor", true);
  Panels().Mouse.Done();
  DebugLog("done", "disposing of colorwindow", true);
  Panels().ColorWindow.Done();
  DebugLog("done", "disposing of coordinates", true);
  Panels().CoordWindow.Done();
  Panels().PictureUndo.Reset();
  SetVideoMode(3);
}

int RunPiq() {
  // Every run starts from the program's initial state, whatever ran before.
  const auto state = std::make_unique<ProgramState>();
  return RunPiq(*state);
}

int RunPiq(ProgramState&) {
  KeyboardInit();
  ClearTextScreen();
  StartupText();
  if (!CheckHardware()) return 0;
  Line("");
  Line("Hit the [ANYKEY]...");
  ReadKeyExt();

  const std::vector<std::string> params = pc::dos::Params();
  Base().DebugMode = !params.empty() && UpStr(params[0]) == "/DEBUG";
  if (Base().DebugMode) {
    Base().NonFatalErrors = 0;
    OpenLog(DirectoryOf(pc::dos::ProgramPath()) + "PIQ_LOG.TXT");
  }

  StartUp();
  // Pictures kept from an earlier run are offered back before any work.
  Panels().Recovery.Offer();
  MainLoop();
  // A quit keeps what is unsaved for the next start.
  Panels().Recovery.KeepAll();
  ShutDown();

  DebugLog("", "", false);
  DebugLog("FINISHED", "No fatal errors", true);
  DebugLog("", IntToStr(Base().NonFatalErrors) + " nonfatal errors", false);
  if (Base().DebugMode) CloseLog();
  // The cursor picture lives until the end of the run.
  FreeBlock(Display().CursorShape);
  return 0;
}
