// MS-DOS services of the emulated PC, mapped onto the host's file system.
//
// What a DOS program sees:
//  - One drive, C:, whose root is a host directory (MachineConfig::drive_root,
//    the host's root directory when empty). Nothing above it can be reached:
//    ".." at the root stays there, and a link leading off the drive is not
//    entered. A: and B: and every other letter are absent, so selecting them
//    leaves C: current.
//  - The machine's own current directory (MachineConfig::working_dir, or
//    the process's at power-on). It is kept here, never with chdir, so that
//    several machines can live in one process; every DOS name is resolved
//    against it. When it has been removed or locked meanwhile, changing to
//    the current directory itself ("C:.", ".") leads to the nearest
//    directory above it that can be entered.
//  - Names in 8.3 form, upper case. A host name that fits 8.3 is shown
//    upper-cased and found whatever the case of the host name. Any other
//    host name (long, several dots, a case variant of a name already taken,
//    characters DOS does not allow, bytes that are not UTF-8) is shown under
//    an alias BASE~N.EXT. Aliases are given per directory in the byte order
//    of the host names, after every name that fits has taken its own. The
//    machine remembers every alias it has shown: while the host name lasts
//    it keeps that alias, even when other names come and go beside it, so a
//    DOS path the program built stays valid for the run.
//  - Entries whose host name begins with "." carry the hidden attribute;
//    entries that are neither files nor directories (devices, pipes,
//    sockets) carry the system attribute and cannot be opened. Symbolic
//    links are followed; a dangling or looping one counts as missing.
//  - Files the program creates get the upper-case 8.3 name it gave. As DOS
//    did, an over-long base or extension is cut to 8 and 3 characters.
//  - A temporary file (CreateTemp) is made exclusively under PIQxxxxx.TMP
//    with a random part, beside the file it is to replace (beside a link's
//    target), private (0600) while it replaces an existing file.
//  - Rename over an existing file keeps what that file is: the new contents
//    take its mode and owner; a symbolic link is followed and its target
//    replaced; a file with several hard links gets the new contents copied
//    in place (room claimed first), so every name shows them. The new file
//    and the directory are synced before and after the rename. (These host
//    steps are platform/host_files.*, which piq-convert uses too.)
//  - Searches report a file's whole size (64 bits); a handle's size is cut
//    at 2 GB.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"

namespace pc {

class Machine;

class DosHost {
 public:
  static constexpr uint8_t kDriveC = 2;       // 0 = A
  static constexpr int kFirstHandle = 5;      // 0..4 are the standard devices
  static constexpr int kMaxFiles = 32;
  static constexpr size_t kMaxSearches = 64;  // older searches are forgotten

  explicit DosHost(Machine& m);
  ~DosHost();
  DosHost(const DosHost&) = delete;
  DosHost& operator=(const DosHost&) = delete;

  // Files.
  dos::Handle Create(const std::string& name);
  dos::Handle CreateTemp(const std::string& beside, std::string& name);
  dos::Handle Open(const std::string& name, dos::OpenMode mode);
  int32_t Read(dos::Handle h, void* buffer, uint32_t count);
  int32_t Write(dos::Handle h, const void* buffer, uint32_t count);
  bool Seek(dos::Handle h, uint32_t position);
  int32_t FileSize(dos::Handle h);
  bool Close(dos::Handle h);
  bool Delete(const std::string& name);
  bool Rename(const std::string& from, const std::string& to);
  bool GetAttributes(const std::string& name, uint8_t& attributes);

  // Directory search.
  bool FindFirst(const std::string& pattern, uint8_t attributes, dos::SearchRec& rec);
  bool FindNext(dos::SearchRec& rec);

  // Directories and drives.
  bool ChangeDir(const std::string& path);
  std::string CurrentDir(uint8_t drive = 0);
  uint8_t GetDrive() const { return kDriveC; }
  void SelectDrive(uint8_t drive);
  void SetDriveMap(uint8_t drive_plus_one);

  // The process.
  std::string ProgramPath();
  std::vector<std::string> Params() const;
  uint32_t LargestFreeBlock() const;

  // Time.
  void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) const;
  void Delay(uint32_t ms);

  // Text output.
  void WriteText(const std::string& text);

  // Host side, for front ends and tests.
  // The host path a DOS name stands for ("" when it cannot be resolved).
  // For a name that does not exist yet, the path it would be created under.
  std::string HostPath(const std::string& dos_name);
  // The DOS path of a host path ("" when it cannot be shown).
  std::string DosPath(const std::string& host_path);
  // The machine's current directory as a host path (absolute).
  const std::string& HostCurrentDir() const { return cwd_; }
  // Number of files the program holds open.
  int OpenFiles() const;

  struct Entry;     // one directory entry as DOS shows it
  struct Search;    // an open find first / find next
  // The aliases shown so far: host directory -> host name -> alias.
  using AliasBook = std::map<std::string, std::map<std::string, std::string>>;
  // The names of a host directory that fit 8.3, as last read, each with its
  // DOS form, in the order of (DOS form, host name); and the directory's
  // state when they were read. They stand for the directory while it keeps
  // that state: an entry made, removed or renamed moves its change time.
  struct NameScan {
    uint64_t device = 0, inode = 0, links = 0, size = 0;
    int64_t changed_s = 0, changed_ns = 0, modified_s = 0, modified_ns = 0;
    std::vector<std::pair<std::string, std::string>> names;  // (DOS form, host name)
  };
  // What the machine remembers of the host's directories.
  struct Memory {
    AliasBook aliases;
    std::map<std::string, NameScan> scans;  // host directory -> its names
  };

 private:
  struct File;

  File* FileOf(dos::Handle h);
  dos::Handle Adopt(int fd);  // a handle for an open host file, -1 (and fd closed) when none is free

  Machine& m_;
  std::string root_;  // host directory of C:\, absolute, no trailing slash except "/"
  std::string cwd_;   // host path on the drive, absolute, no trailing slash except "/"
  std::string program_dir_;  // the program file's directory, real path; "" if unknown
  std::string data_dir_;     // MachineConfig::program_data_dir, real path; "" if none
  std::vector<std::unique_ptr<File>> files_;
  std::map<uint32_t, std::unique_ptr<Search>> searches_;
  Memory memory_;
  uint32_t next_search_ = 1;
};

}  // namespace pc
