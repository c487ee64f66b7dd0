// The file window: the modal panel through which pictures are loaded and
// saved. It lists the current directory filtered by the chosen type, enters
// directories and drives, takes a name from the list or lets the user type
// one, and loads or saves by type. While it is open page 2 carries the
// window and page 3 a clean copy of the picture: loads draw into page 3,
// saves read it, and closing copies page 3 back to page 2.
// The loads and saves by type live in picture_files.cpp, the file formats
// in formats/.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/buttons.h"
#include "panels/file_window_layout.h"
#include "platform/dos.h"

// Set after a successful load or save and on Escape; the main loop treats
// it like a right click and clears it.

// One line of the list.
struct DirEntry {
  std::string Display;  // 23 characters as the window draws them
  std::string Name;     // the name as the search gave it, up to 12 characters
  uint8_t IsDir = 0;    // 1 for a directory or a drive
};

// Why the last load or save went wrong, for the message the window shows.
// CutShort is a screen-5 file that ended before its picture and still loaded.
enum class FileFault : uint8_t { None, NotFound, CannotRead, Damaged, TooLarge, CutShort, DiskFull, CannotWrite };

// The reason as the message dialog says it.
std::string FaultText(FileFault fault);

class TFilewindow {
 public:
  static constexpr int16_t kDirListEntries = 1001;
  static constexpr uint8_t kDisplayLength = 23;
  static constexpr uint8_t kPathLength = 23;
  static constexpr uint8_t kNameLimit = 9;  // characters the name editor takes

  uint8_t WinLeft = FileWinLeft;
  uint8_t WinTop = FileWinTop;
  uint8_t WinWidth = FileWinWidth;
  uint8_t ListTop = FileListTop;
  // The extensions of the type list, index 0..5.
  std::string FileTypes[kFileTypeCount] = {".PCX", ".GIF", ".BMP", ".SR5", ".GE5", ".PNG"};
  TButton UpButton = FileButtons.UpButton;
  TButton DownButton = FileButtons.DownButton;
  TButton ListArea = FileButtons.ListArea;
  TButton LoadButton = FileButtons.LoadButton;
  TButton SaveButton = FileButtons.SaveButton;
  TButton TypeArea = FileButtons.TypeArea;
  TButton TypeBoxes[kFileTypeCount] = {FileButtons.TypeBoxes[0], FileButtons.TypeBoxes[1],
                                       FileButtons.TypeBoxes[2], FileButtons.TypeBoxes[3],
                                       FileButtons.TypeBoxes[4], FileButtons.TypeBoxes[5]};
  uint8_t FileType = 4;                 // selected type, index into FileTypes
  std::string FileName = "NONAME";      // typed or taken from the list
  pc::dos::Handle File = -1;            // the handle of every screen-5 load and save
  std::string Directory;                // the current directory as last read
  uint8_t* PictureBuffer = nullptr;     // kPictureBufferSize bytes during one load or save
  std::unique_ptr<DirEntry[]> DirList;  // kDirListEntries while the window is open
  int16_t LastIndex = 0;                // number of entries - 1 (-1: none)
  int16_t TopIndex = 0;                 // entry in the first list row
  int16_t CursorRow = 0;                // list row 0..9 of the bar
  uint16_t BytesRead = 0;               // bytes behind the header that the last load read

  // The save in progress. It is written to SaveTemp, a fresh file beside
  // SaveTarget, and renamed over SaveTarget only once it is complete, so a
  // save that fails halfway never costs the user the file it would replace.
  std::string SaveTarget;
  std::string SaveTemp;
  bool IoFailed = false;                // a write or close of the save fell short
  FileFault Fault = FileFault::None;    // of the load or save in progress
  uint16_t LinesHeld = 0;               // a screen-5 file cut short: the whole lines it held

  static constexpr uint16_t kPictureBufferSize = 65501;

  // Opens the window: hides the colour window, copies page 2 to page 3,
  // draws the window with the list of the current directory.
  void Init();
  // The modal loop, until the right button is down or FileDone.
  void Run();
  // Closes the window: page 3 back to page 2, the colour window shown.
  void Done();

  void Show();           // frame, name line and type mark
  void ReadDirectory();  // path line and the list of the current directory
  void DrawDirectory();  // the visible rows
  void TakeEntry();      // enters the directory under the bar or takes its name
  void EditName();       // the typed name
  void LoadDrawing();
  void SaveDrawing();

  // Screen-5 files (picture_files.cpp). Each works on the current work page and
  // the DAC and reports success; none changes the work page.
  bool WriteScreen5();
  bool ReadScreen5();
  bool SaveGE5();
  bool SaveSR5();
  bool LoadGE5();
  bool LoadSR5();
  // The 256 x 212 picture as an indexed PNG with the bank's 16 colours as
  // they are shown, the file piq-convert writes for it; replaced safely as
  // the screen-5 files are.
  bool SavePNG();

  // The picture FileName + `extension` (".PCX", ".GIF", ".BMP" or ".PNG") as a
  // picture of the current bank on the work page from (0, 0), at most 256 x
  // 256 pixels: pixels PaletteBase + colour number, the bank's 16 DAC entries
  // set, nothing else changed. True when it drew a picture; a file it cannot
  // read leaves the page and the DAC alone (picture_import.cpp).
  bool LoadPicture(const std::string& extension);
  bool LoadPCX();  // LoadPicture(".PCX")

 private:
  void DrawBar();
  // The message for a load or save of `file` that went wrong (Fault).
  void ReportFault(bool saving, const std::string& file) const;
  void DrawNameLine(uint8_t back, int16_t bottom);
  void ChooseType();
  void KeepInRange();
  // Asks before a save replaces a file of the chosen type (FileName is
  // already cut at its dot); true when there is none or the user says yes.
  bool MayReplace() const;
  // True when the picture (page 3) has pixels of a bank other than the
  // current one.
  bool PixelsOfOtherBanks() const;
  // The files a save of the chosen type writes (FileName cut at its dot).
  std::vector<std::string> SaveTargets() const;
};


// The pieces of the list, for the window and its tests.
// A kept entry's display text: base and extension padded to 8 and 4, then
// "<DIR> " or SizeText and a blank, then day and month of its date stamp.
std::string DirDisplayText(const std::string& name, bool is_dir, uint64_t size, uint16_t date);
// A file's size in five characters: four places right-aligned and the unit,
// whole kilobytes ("  27K") up to 9999K, whole megabytes up to 999M, then
// gigabytes (" 1.5G", "  12G").
std::string SizeText(uint64_t size);
// The path line: AddBackslash(directory) + "*" + extension, cut to its first
// 3 characters, "..." and its last 17 when it is longer than 23.
std::string PathLine(const std::string& directory, const std::string& extension);
// Text as the window's font can show it: characters without a glyph are
// drawn as the nearest sign that has one, so no column is lost.
std::string Showable(const std::string& s);
// A save may put its file where no file is, or over an ordinary file it may
// write. False for a directory, a read-only file, a device, pipe or socket,
// and a link that leads nowhere.
bool Replaceable(const std::string& target);
// A key the name editor appends.
bool NameCharAllowed(uint16_t key);
