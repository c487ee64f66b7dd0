#include "panels/file_window.h"

#include <algorithm>
#include <vector>

#include "base/keyboard.h"
#include "base/log.h"
#include "base/state.h"
#include "base/strings.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/glyph_text.h"
#include "drawing/primitives.h"
#include "formats/screen5.h"
#include "panels/color_window.h"
#include "panels/cursor.h"
#include "panels/dialog.h"
#include "panels/drives.h"
#include "panels/panel_state.h"
#include "platform/dos.h"


namespace {

constexpr char kLogTag[] = "TFilewindow";
constexpr uint8_t kBarColour = ColorListBar;
constexpr int16_t kListFillLines = 80;   // the list field: ListTop .. ListTop + 80
constexpr uint32_t kButtonDelayMs = 5;   // after each step of the arrow buttons

constexpr uint16_t kKeyUp = 0x4800, kKeyUpGrey = 0x48E0;
constexpr uint16_t kKeyDown = 0x5000, kKeyDownGrey = 0x50E0;
constexpr uint16_t kKeyEnter = 0x0D, kKeyEnterPad = 0xE00D;
constexpr uint16_t kKeyEscape = 0x1B;
constexpr uint16_t kKeyBackspace = 0x08, kKeyDelete = 0x5300, kKeyDeleteGrey = 0x53E0;
constexpr uint16_t kNoKey = 0xFFFF;

void Log(const std::string& text) { DebugLog(kLogTag, text, true); }

bool IsEnter(uint16_t key) { return key == kKeyEnter || key == kKeyEnterPad; }

// The part of a name before its first ".", which is what the loads and
// saves add the type's extension to.
std::string CutAtDot(const std::string& name) { return name.substr(0, name.find('.')); }

}  // namespace

// ---------------------------------------------------------------------------
// Texts of the window.

std::string SizeText(uint64_t size) {
  // Four places and the unit, every figure rounded down. From 10000K up
  // four places would cut the number to its first digits, so such a file
  // shows whole megabytes, and from 1000M up gigabytes: with one decimal
  // below 10G, whole from there, 9999G at the most.
  const uint64_t kb = size >> 10, mb = size >> 20, gb = size >> 30;
  std::string number;
  char unit = 'K';
  if (kb <= 9999) {
    number = IntToStr(static_cast<int32_t>(kb));
  } else if (mb <= 999) {
    number = IntToStr(static_cast<int32_t>(mb));
    unit = 'M';
  } else if (gb < 10) {
    const uint64_t tenths = size * 10 >> 30;  // below 10G: no overflow
    number = IntToStr(static_cast<int32_t>(tenths / 10)) + "." + IntToStr(static_cast<int32_t>(tenths % 10));
    unit = 'G';
  } else {
    number = IntToStr(static_cast<int32_t>(std::min<uint64_t>(gb, 9999)));
    unit = 'G';
  }
  return PadLeft(number, 4, ' ') + unit;
}

std::string Showable(const std::string& s) {
  // DOS names may hold `, {, } and ~ (every alias has one), which the font
  // has no glyph for: drawn as they are they would neither draw nor advance
  // and shift the size and date columns of the line. Each is shown as the
  // sign that looks most like it; the name itself stays as the search gave it.
  std::string out = s;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u == ' ' || (u >= FirstGlyph && u <= LastGlyph)) continue;
    switch (c) {
      case '~': c = '-'; break;
      case '{': c = '('; break;
      case '}': c = ')'; break;
      case '`': c = '\''; break;
      default: c = (u >= 'a' && u <= 'z') ? static_cast<char>(u - 32) : '_'; break;
    }
  }
  return out;
}

std::string DirDisplayText(const std::string& name, bool is_dir, uint64_t size, uint16_t date) {
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, std::min<size_t>(dot, 8));
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot, 4);
  std::string text = PadRight(base, 8, ' ') + PadRight(ext, 4, ' ');
  if (is_dir) {
    text += "<DIR> ";
  } else {
    text += SizeText(size) + " ";
  }
  text += TwoDigits(date & 31) + "/" + TwoDigits((date >> 5) & 15);
  return text;
}

std::string PathLine(const std::string& directory, const std::string& extension) {
  std::string line = AddBackslash(directory) + "*" + extension;
  if (line.size() > TFilewindow::kPathLength) line = line.substr(0, 3) + "..." + line.substr(line.size() - 17);
  return line;
}

std::string FaultText(FileFault fault) {
  switch (fault) {
    case FileFault::None: return "";
    case FileFault::NotFound: return "NOT FOUND";
    case FileFault::CannotRead: return "CANNOT BE READ";
    case FileFault::Damaged: return "NOT A PICTURE OR DAMAGED";
    case FileFault::TooLarge: return "TOO LARGE";
    case FileFault::CutShort: return "CUT SHORT";
    case FileFault::DiskFull: return "DISK FULL";
    case FileFault::CannotWrite: return "CANNOT BE WRITTEN";
  }
  return "";
}

bool Replaceable(const std::string& target) {
  uint8_t attributes = 0;
  if (!pc::dos::GetAttributes(target, attributes)) return true;
  return (attributes & (pc::dos::kDirectory | pc::dos::kReadOnly | pc::dos::kSystem | pc::dos::kVolume)) == 0;
}

bool NameCharAllowed(uint16_t key) {
  return key == 0x23 || key == 0x25 || (key >= 0x30 && key <= 0x3B) || (key >= 0x40 && key <= 0x5A) ||
         key == 0x5F;
}

// ---------------------------------------------------------------------------

void TFilewindow::Init() {
  Log("initialising filewindow");
  Panels().ColorWindow.Hide();
  Panels().Mouse.Show(false);
  CopyPage(2, 3);
  DirList = std::make_unique<DirEntry[]>(kDirListEntries);
  FileName = "NONAME";
  Show();
  ReadDirectory();
  DrawDirectory();
  Panels().Mouse.Show(true);
}

void TFilewindow::Show() {
  Log("show filewindow");
  ClipToPicture(false);
  BlockHandle piece;
  AllocBlock(ArtZoomWindow.X1, ArtZoomWindow.Y1, ArtZoomWindow.X2, ArtZoomWindow.Y2, piece);
  for (const FilePiece& p : FilePieces) {
    SelectPage(0);
    GetBlock(p.Source.X1, p.Source.Y1, p.Source.X2, p.Source.Y2, piece.Pointer);
    SelectPage(2);
    PutIcon(WinLeft, static_cast<uint8_t>(WinTop + p.Line), piece.Pointer);
  }
  DrawText(static_cast<uint8_t>(WinLeft + FileNameX), static_cast<int16_t>(WinTop + FileNameY),
           Showable("NAME: " + FileName));
  FreeBlock(piece);
  const TButton& box = TypeBoxes[FileType % kFileTypeCount];
  if (Display().RadioOn.Pointer) PutBlock(static_cast<int16_t>(WinLeft + box.X1), static_cast<int16_t>(WinTop + box.Y1), Display().RadioOn.Pointer);
  SelectPage(2);
  ClipToPicture(true);
}

void TFilewindow::ReadDirectory() {
  Log("Getting directory");
  Directory = pc::dos::CurrentDir(0);
  const std::string& extension = FileTypes[FileType % kFileTypeCount];
  FillArea(static_cast<int16_t>(WinLeft + FilePathX), static_cast<int16_t>(WinTop + FilePathY),
           static_cast<int16_t>(WinLeft + WinWidth - 6), static_cast<int16_t>(WinTop + FilePathBottom), ColorListBack,
           ModeSet);
  DrawText(static_cast<uint8_t>(WinLeft + FilePathX), static_cast<int16_t>(WinTop + FilePathY),
           Showable(PathLine(Directory, extension)));

  if (!DirList) DirList = std::make_unique<DirEntry[]>(kDirListEntries);
  // The drive lines always follow the directory's entries: a directory with
  // more matching entries than the list holds fills it only up to the room
  // the drives leave, so the way to another drive is never lost. Entries
  // beyond that are not listed.
  const int16_t drives = std::min<int16_t>(Panels().DriveCount, kDirListEntries);
  const int16_t room = static_cast<int16_t>(kDirListEntries - drives);
  int16_t count = 0;
  pc::dos::SearchRec rec;
  constexpr uint8_t kAllButVolume = pc::dos::kReadOnly | pc::dos::kHidden | pc::dos::kSystem |
                                    pc::dos::kDirectory | pc::dos::kArchive;
  for (bool found = pc::dos::FindFirst("*.*", kAllButVolume, rec); found && count < room;
       found = pc::dos::FindNext(rec)) {
    const bool is_dir = (rec.attr & pc::dos::kDirectory) != 0;
    const size_t dot = rec.name.find('.');
    const std::string ext = dot == std::string::npos ? std::string() : rec.name.substr(dot, 4);
    if (!is_dir && ext != extension) continue;
    DirEntry& e = DirList[count++];
    e.Display = DirDisplayText(rec.name, is_dir, rec.size, rec.date);
    e.Name = rec.name.substr(0, 12);
    e.IsDir = is_dir ? 1 : 0;
  }
  for (int16_t d = 0; d < drives; ++d) {
    DirEntry& e = DirList[count++];
    e.Display = std::string(1, Panels().DriveLetters[d]) + ":\\          <DRIVE>";
    e.Name = std::string(1, Panels().DriveLetters[d]) + ":.";
    e.IsDir = 1;
  }
  LastIndex = static_cast<int16_t>(count - 1);
  CursorRow = 0;
  TopIndex = 0;
}

void TFilewindow::DrawDirectory() {
  Log("Writing directory to screen");
  const int16_t last = std::min<int16_t>(static_cast<int16_t>(TopIndex + FileListRows - 1), LastIndex);
  FillArea(static_cast<int16_t>(WinLeft + FileListX), ListTop, static_cast<int16_t>(WinLeft + WinWidth - 6),
           static_cast<int16_t>(ListTop + kListFillLines), ColorListBack, ModeSet);
  if (!DirList) return;
  for (int16_t i = std::max<int16_t>(TopIndex, 0); i <= last; ++i)
    DrawText(static_cast<uint8_t>(WinLeft + FileListX), static_cast<int16_t>(ListTop + FileRowHeight * (i - TopIndex)),
             Showable(DirList[i].Display));
}

void TFilewindow::DrawBar() {
  // An empty list still has its bar on the first row.
  const int16_t row = std::max<int16_t>(CursorRow, 0);
  const int16_t top = static_cast<int16_t>(ListTop + FileRowHeight * row);
  FillBox(static_cast<uint8_t>(WinLeft + FileListX), static_cast<uint8_t>(top),
          static_cast<uint8_t>(WinLeft + WinWidth - 6), static_cast<uint8_t>(top + FileRowHeight - 1), kBarColour,
          ModeXor);
}

void TFilewindow::ChooseType() {
  for (uint8_t i = 0; i < kFileTypeCount; ++i) {
    const TButton& b = TypeBoxes[i];
    if (!MouseInRect(static_cast<int16_t>(WinLeft + b.X1), static_cast<int16_t>(WinTop + b.Y1),
                     static_cast<int16_t>(WinLeft + b.X2), static_cast<int16_t>(WinTop + b.Y2)))
      continue;
    if (i != FileType) {
      Panels().Mouse.Show(false);
      const TButton& old_box = TypeBoxes[FileType % kFileTypeCount];
      if (Display().RadioOff.Pointer)
        PutBlock(static_cast<int16_t>(WinLeft + old_box.X1), static_cast<int16_t>(WinTop + old_box.Y1), Display().RadioOff.Pointer);
      FileType = i;
      if (Display().RadioOn.Pointer)
        PutBlock(static_cast<int16_t>(WinLeft + TypeBoxes[i].X1), static_cast<int16_t>(WinTop + TypeBoxes[i].Y1),
                 Display().RadioOn.Pointer);
      ReadDirectory();
      DrawDirectory();
      Panels().Mouse.Show(true);
    }
    return;
  }
}

void TFilewindow::KeepInRange() {
  if (CursorRow < 0) {
    CursorRow = 0;
    --TopIndex;
  }
  if (CursorRow > FileListRows - 1) {
    CursorRow = FileListRows - 1;
    ++TopIndex;
  }
  if (CursorRow > LastIndex) CursorRow = LastIndex;
  if (TopIndex > LastIndex - (FileListRows - 1)) TopIndex = static_cast<int16_t>(LastIndex - (FileListRows - 1));
  if (TopIndex < 0) TopIndex = 0;
  // Only an empty list gets here with a negative row; its bar stays on the
  // first row.
  if (CursorRow < 0) CursorRow = 0;
}

void TFilewindow::Run() {
  bool closing = false;
  do {
    Log("Running...");
    const int16_t old_top = TopIndex;
    const int16_t old_row = CursorRow;
    DrawBar();
    Panels().Mouse.WaitPressOrKey();
    // The right button as the wait saw it: ButtonRelease reads the buttons
    // again, and a quick click is up by then.
    closing = Panels().Mouse.RightButton;
    DrawBar();
    if (Panels().Mouse.LeftButton) {
      if (ButtonHit(WinLeft, WinTop, UpButton)) {
        --CursorRow;
        pc::dos::Delay(kButtonDelayMs);
      }
      if (ButtonHit(WinLeft, WinTop, DownButton)) {
        ++CursorRow;
        pc::dos::Delay(kButtonDelayMs);
      }
      if (ButtonHit(WinLeft, WinTop, TypeArea)) ChooseType();
      if (ButtonHit(WinLeft, WinTop, ListArea)) {
        CursorRow = static_cast<int16_t>(static_cast<uint16_t>(Panels().Mouse.Y - WinTop - ListArea.Y1) / FileRowHeight);
        if (CursorRow == old_row) TakeEntry();
        Panels().Mouse.WaitRelease();
      }
      if (ButtonHit(WinLeft, WinTop, LoadButton)) {
        LoadDrawing();
        Panels().Mouse.WaitRelease();
      }
      if (ButtonHit(WinLeft, WinTop, SaveButton)) {
        SaveDrawing();
        Panels().Mouse.WaitRelease();
      }
    } else if (!Panels().Mouse.RightButton) {
      // The wait ended by a key. LastKey keeps the key after use, so a
      // right click must not read it: the Enter that ended a typed name
      // would open the editor again instead of letting the click close the
      // window. One key, one action: the Escape that ends the name editor
      // does not close the window as well.
      switch (Base().LastKey) {
        case kKeyUp:
        case kKeyUpGrey: --CursorRow; break;
        case kKeyDown:
        case kKeyDownGrey: ++CursorRow; break;
        case kKeyEnter:
        case kKeyEnterPad:
          EditName();
          closing = Panels().Mouse.RightButton;  // a right click ended the editing
          break;
        case kKeyEscape: Panels().FileDone = true; break;
        default: break;
      }
    }
    ButtonRelease();
    KeepInRange();
    if (TopIndex != old_top) DrawDirectory();
  } while (!closing && !Panels().FileDone);
}

void TFilewindow::TakeEntry() {
  if (!DirList || LastIndex < 0) return;  // nothing listed, nothing to take
  const int16_t i = std::max<int16_t>(std::min<int16_t>(static_cast<int16_t>(TopIndex + CursorRow), LastIndex), 0);
  const DirEntry& e = DirList[i];
  if (e.IsDir) {
    // A directory that cannot be entered (gone, locked) leaves the current
    // directory as it was; the list is read again either way. The new list
    // is drawn under the cursor, which stands on the row just clicked: left
    // on the screen, the cursor would later put a patch of the old list
    // back there.
    pc::dos::ChangeDir(e.Name);
    Panels().Mouse.Show(false);
    ReadDirectory();
    DrawDirectory();
    Panels().Mouse.Show(true);
    return;
  }
  FileName = e.Name;
  DrawNameLine(FileNameBack, FileNameBottom);
}

void TFilewindow::DrawNameLine(uint8_t back, int16_t bottom) {
  FillArea(static_cast<int16_t>(WinLeft + FileNameEditX), static_cast<int16_t>(WinTop + FileNameY),
           static_cast<int16_t>(WinLeft + WinWidth - 6), static_cast<int16_t>(WinTop + bottom), back, ModeSet);
  // The text goes where Show puts it. One column further left, the glyph
  // copy (whole groups of four columns) would take the pen down to the
  // group before: the name would jump four pixels left onto the field's
  // edge whenever it is taken or typed.
  DrawText(static_cast<uint8_t>(WinLeft + FileNameX), static_cast<int16_t>(WinTop + FileNameY),
           Showable("NAME: " + FileName));
}

void TFilewindow::EditName() {
  FileName.clear();
  for (;;) {
    Panels().Mouse.Show(false);
    DrawNameLine(FileNameEditBack, FileNameEditBottom);
    Panels().Mouse.Show(true);
    Panels().Mouse.WaitPressOrKey();
    if (Panels().Mouse.LeftButton || Panels().Mouse.RightButton) break;
    if (NameCharAllowed(Base().LastKey)) {
      if (FileName.size() < kNameLimit) FileName += static_cast<char>(Base().LastKey);
    } else if (Base().LastKey == kKeyBackspace || Base().LastKey == kKeyDelete || Base().LastKey == kKeyDeleteGrey) {
      if (!FileName.empty()) FileName.pop_back();
    }
    if (IsEnter(Base().LastKey)) break;
    if (Base().LastKey == kKeyEscape) {
      // The editor uses this Escape up. Left in LastKey, it would end the
      // program without the quit question as soon as the window closed
      // after it: by a right click, or by the very save it was typed for.
      Base().LastKey = kNoKey;
      break;
    }
  }
  Panels().Mouse.Show(false);
  DrawNameLine(FileNameBack, FileNameEditBottom);
  Panels().Mouse.Show(true);
}

void TFilewindow::ReportFault(bool saving, const std::string& file) const {
  if (Fault == FileFault::None) return;
  if (Fault == FileFault::CutShort) {
    // The picture came in as far as the file went.
    ShowMessage(Showable(file + " IS CUT SHORT"),
                LinesHeld < kScreen5Lines
                    ? "IT HELD " + IntToStr(LinesHeld) + " LINES OF " + IntToStr(kScreen5Lines)
                    : std::string("ITS COLOURS ARE MISSING"));
    return;
  }
  ShowMessage(Showable((saving ? "CANNOT SAVE " : "CANNOT LOAD ") + file), FaultText(Fault));
}

void TFilewindow::LoadDrawing() {
  Log("Load drawing");
  if (FileName == "NONAME") TakeEntry();
  FileName = CutAtDot(FileName);
  const std::string file = FileName + FileTypes[FileType % kFileTypeCount];
  Fault = FileFault::None;
  if (!FileExists(file)) {
    Fault = FileFault::NotFound;
    ReportFault(false, file);
    return;
  }
  SelectPage(3);
  switch (FileType) {
    case 3: Panels().FileDone = LoadSR5(); break;
    case 4: Panels().FileDone = LoadGE5(); break;
    default: Panels().FileDone = LoadPicture(FileTypes[FileType % kFileTypeCount]); break;  // .PCX, .GIF, .BMP, .PNG
  }
  SelectPage(2);
  if (!Panels().FileDone && Fault == FileFault::None) Fault = FileFault::Damaged;
  ReportFault(false, file);
}

bool TFilewindow::PixelsOfOtherBanks() const {
  // Picture pixels are 128 and up; a pixel below (a page never drawn on)
  // belongs to no bank and is saved as the colour number it holds.
  const uint8_t bank = static_cast<uint8_t>(Panels().ColorWindow.PaletteBase & 0xF0);
  const int16_t work = Display().WorkPage;
  SelectPage(3);
  bool other = false;
  for (int y = 0; y < kScreen5Lines && !other; ++y)
    for (int x = 0; x < 256 && !other; ++x) {
      const uint8_t v = GetPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
      other = v >= FirstPictureColor && (v & 0xF0) != bank;
    }
  SelectPage(work);
  return other;
}

std::vector<std::string> TFilewindow::SaveTargets() const {
  switch (FileType) {
    case 3: return {FileName + ".SR5", FileName + ".PL5"};
    case 4: return {FileName + ".GE5"};
    case 5: return {FileName + ".PNG"};
    default: return {};
  }
}

bool TFilewindow::MayReplace() const {
  // A .SR5 save writes its .PL5 beside it: the question names the .SR5, or
  // the .PL5 when only that one is there.
  std::string existing;
  if ((FileType == 4 || FileType == 5) && FileExists(FileName + FileTypes[FileType]))
    existing = FileName + FileTypes[FileType];
  if (FileType == 3) {
    if (FileExists(FileName + ".SR5")) existing = FileName + ".SR5";
    else if (FileExists(FileName + ".PL5")) existing = FileName + ".PL5";
  }
  if (existing.empty()) return true;
  return AskYesNo(2, Showable("REPLACE " + existing + "?"), "ARE YOU SURE?");
}

void TFilewindow::SaveDrawing() {
  Log("Save drawing");
  if (FileName == "NONAME") TakeEntry();
  const std::string as_typed = FileName;
  FileName = CutAtDot(FileName);
  if (FileName.empty()) return;
  // Every file of the save must be one it may put in place: a directory,
  // a read-only file, a device, pipe or socket, or a link that leads
  // nowhere in the way of any of them fails the save before anything is
  // written or replaced.
  Fault = FileFault::None;
  for (const std::string& target : SaveTargets()) {
    if (!Replaceable(target)) {
      Fault = FileFault::CannotWrite;
      ReportFault(true, target);
      FileName = as_typed;
      return;
    }
  }
  // A file holds one bank's colours: pixels drawn with another bank's
  // would come out in the wrong ones, so the user is asked first.
  if (!SaveTargets().empty() && PixelsOfOtherBanks() &&
      !AskYesNo(2, "PIXELS OF OTHER PALETTES", "SAVE IN THIS PALETTE?")) {
    FileName = as_typed;
    return;
  }
  if (!MayReplace()) {
    // No: the window stays open with the name the user sees on its line.
    FileName = as_typed;
    return;
  }
  SelectPage(3);
  switch (FileType) {
    case 3: Panels().FileDone = SaveSR5(); break;
    case 4: Panels().FileDone = SaveGE5(); break;
    case 5: Panels().FileDone = SavePNG(); break;
    default: break;  // .PCX, .GIF and .BMP are not written
  }
  SelectPage(2);
  if (!SaveTargets().empty() && !Panels().FileDone) {
    if (Fault == FileFault::None) Fault = FileFault::CannotWrite;
    ReportFault(true, SaveTargets().front());
  }
}

void TFilewindow::Done() {
  SelectPage(2);
  Panels().Mouse.Show(false);
  CopyPage(3, 2);
  DirList.reset();
  Panels().ColorWindow.Show();
  Panels().Mouse.Show(true);
}
