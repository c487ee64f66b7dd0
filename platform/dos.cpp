// The program's DOS calls, addressed to the current machine.
#include "platform/dos.h"

#include "platform/machine.h"

namespace pc::dos {

namespace {
// Forwards the program's DOS calls to whichever machine is current, looked up afresh at each call.
// File, directory, time and text calls go to its DOS host, kept files to its keep store, and
// title, unsaved work and end requests to its session. No state lives here, so a file handle or
// search record means something only to the machine that issued it.
DosHost& Dos() { return Current().dos; }
}  // namespace

Handle Create(const std::string& name) { return Dos().Create(name); }
Handle CreateTemp(const std::string& beside, std::string& name) { return Dos().CreateTemp(beside, name); }
Handle Open(const std::string& name, OpenMode mode) { return Dos().Open(name, mode); }
int32_t Read(Handle h, void* buffer, uint32_t count) { return Dos().Read(h, buffer, count); }
int32_t Write(Handle h, const void* buffer, uint32_t count) { return Dos().Write(h, buffer, count); }
bool Seek(Handle h, uint32_t position) { return Dos().Seek(h, position); }
int32_t FileSize(Handle h) { return Dos().FileSize(h); }
// The result matters before a Rename over an old file: written data is synced here, and an earlier
// short write also gives false.
bool Close(Handle h) { return Dos().Close(h); }
bool Delete(const std::string& name) { return Dos().Delete(name); }
bool Rename(const std::string& from, const std::string& to) { return Dos().Rename(from, to); }
bool GetAttributes(const std::string& name, uint8_t& attributes) { return Dos().GetAttributes(name, attributes); }

// On success rec already holds the first match, and its state field carries the search number
// FindNext needs.
bool FindFirst(const std::string& pattern, uint8_t attributes, SearchRec& rec) {
  return Dos().FindFirst(pattern, attributes, rec);
}
bool FindNext(SearchRec& rec) { return Dos().FindNext(rec); }

bool ChangeDir(const std::string& path) { return Dos().ChangeDir(path); }
std::string CurrentDir(uint8_t drive) { return Dos().CurrentDir(drive); }
uint8_t GetDrive() { return Dos().GetDrive(); }
void SelectDrive(uint8_t drive) { Dos().SelectDrive(drive); }
void SetDriveMap(uint8_t drive_plus_one) { Dos().SetDriveMap(drive_plus_one); }

std::string ProgramPath() { return Dos().ProgramPath(); }
std::vector<std::string> Params() { return Dos().Params(); }
uint32_t LargestFreeBlock() { return Dos().LargestFreeBlock(); }

// Derived from the machine's own clock, wrapping at midnight: 90061230 ms gives 1:01:01 and 23
// hundredths.
void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
  Dos().GetTime(hour, minute, second, hundredths);
}
void Delay(uint32_t ms) { Dos().Delay(ms); }

void WriteText(const std::string& text) { Dos().WriteText(text); }

// Unwinds the stack, so destructors run; a catch (...) on the way that does not rethrow would keep
// the program running.
void Exit(uint8_t code) { throw RunEnded{code}; }

bool KeepAvailable() { return Current().keep.Available(); }
std::vector<std::string> KeptFiles() { return Current().keep.List(); }
bool Keep(const std::string& name, const void* data, uint32_t size) { return Current().keep.Write(name, data, size); }
int32_t ReadKept(const std::string& name, void* buffer, uint32_t size) { return Current().keep.Read(name, buffer, size); }
bool DropKept(const std::string& name) { return Current().keep.Remove(name); }
bool SetKeptAside() { return Current().keep.SetAside(); }

void SetTitle(const std::string& title) { Current().session.SetTitle(title); }
void SetUnsavedWork(bool unsaved) { Current().session.SetUnsavedWork(unsaved); }
bool EndRequested() { return Current().session.EndRequested(); }

}  // namespace pc::dos
