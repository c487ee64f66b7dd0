// MS-DOS services as the program sees them. Names are DOS names (8.3, upper
// case, backslashes, drive letters); the machine maps them onto the host.
// Every call reports failure by its result; nothing throws.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc::dos {

// File attributes as DOS has them.
enum : uint8_t {
  kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08,
  kDirectory = 0x10, kArchive = 0x20, kAnyFile = 0x3F
};

using Handle = int;            // -1: no file
enum class OpenMode { Read, Write, ReadWrite };

Handle Create(const std::string& name);               // create or truncate
// 5Ah, create a temporary file: a new file, made exclusively under a name no
// file has (a random part, extension .TMP), in the directory where `beside`
// is or would be stored; when `beside` is a symbolic link, beside the file
// it leads to. `name` gets the new file's DOS path.
Handle CreateTemp(const std::string& beside, std::string& name);
Handle Open(const std::string& name, OpenMode mode);
int32_t Read(Handle h, void* buffer, uint32_t count);  // bytes read, -1 on error
int32_t Write(Handle h, const void* buffer, uint32_t count);  // bytes written, -1 on error
bool Seek(Handle h, uint32_t position);               // from the start
int32_t FileSize(Handle h);                           // -1 on error
bool Close(Handle h);                                 // false when buffered data could not be written
bool Delete(const std::string& name);
// Replaces "to" if it exists, which stays what it was: its mode and (where
// the process may) its owner pass to the new contents, a symbolic link goes
// on leading to the replaced file, and a file with several names (hard
// links) gets the new contents under all of them. File and directory are
// flushed to the disk around the step, so that a power cut leaves the old
// file or the new one, never neither.
bool Rename(const std::string& from, const std::string& to);
// 4300h. A device, pipe or socket, and a symbolic link that leads nowhere
// (dangling or in a loop), has kSystem: it cannot be opened or replaced.
bool GetAttributes(const std::string& name, uint8_t& attributes);

// Directory search (find first / find next).
struct SearchRec {
  std::string name;      // 8.3 name as DOS shows it, upper case
  uint8_t attr = 0;
  uint64_t size = 0;     // the host's whole size (long-name searches carry 64 bits)
  uint16_t date = 0, time = 0;  // DOS packed date and time
  uint32_t state = 0;    // the machine's own search state
};
bool FindFirst(const std::string& pattern, uint8_t attributes, SearchRec& rec);
bool FindNext(SearchRec& rec);

bool ChangeDir(const std::string& path);
std::string CurrentDir(uint8_t drive = 0);  // 0 = current drive, 1 = A; "C:\HOME\USER" style
uint8_t GetDrive();                          // 19h: 0 = A
void SelectDrive(uint8_t drive);             // 0Eh
void SetDriveMap(uint8_t drive_plus_one);    // 440Fh with BL

// The process.
std::string ProgramPath();                   // full DOS path of the program file
std::vector<std::string> Params();           // the command-line parameters, ParamStr(1..)
uint32_t LargestFreeBlock();                 // bytes the heap can supply in one piece

// Time.
void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);
void Delay(uint32_t ms);

// Text-mode output to the screen, code page 437 bytes.
void WriteText(const std::string& text);

// 4Ch: ends the program with an exit code, wherever it is called.
[[noreturn]] void Exit(uint8_t code);

// The machine's own services for a program that keeps work across runs.
// The keep store: files kept from one run to the next, outside the drive,
// named by plain 8.3 names; each is written whole and put in place safely.
bool KeepAvailable();
std::vector<std::string> KeptFiles();                       // names, sorted
bool Keep(const std::string& name, const void* data, uint32_t size);
int32_t ReadKept(const std::string& name, void* buffer, uint32_t size);  // bytes read, -1: none
bool DropKept(const std::string& name);
// Moves every kept file aside, where KeptFiles no longer lists them.
bool SetKeptAside();
// The session: the window's title, whether the program holds unsaved work,
// and whether the session is ending (the program should keep what it must
// and exit).
void SetTitle(const std::string& title);
void SetUnsavedWork(bool unsaved);
bool EndRequested();

}  // namespace pc::dos
