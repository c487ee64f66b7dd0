// The keep store: a host directory that the front end sets aside
// (MachineConfig::keep_dir) where a program keeps files from one run to the
// next. The program names files by plain 8.3 names (no drive, no path) and
// hands each over whole; every write goes to a temporary file beside it and
// takes the old one's place in one step that reaches the disk, as the saves'
// replace does, so that a crash or a power cut leaves the old contents or
// the new ones. The first write that fails puts one line on stderr; the
// program learns it from the result and runs on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class KeepStore {
 public:
  explicit KeepStore(std::string dir, std::string aside_dir = std::string());

  // A directory is set up (not whether it can be written).
  bool Available() const { return !dir_.empty(); }
  const std::string& Dir() const { return dir_; }

  // The names of the files kept, upper case, sorted.
  std::vector<std::string> List() const;
  // Writes a whole file; false when the name is no plain 8.3 name or the
  // file could not be put in place (the old one, if any, is then as it was).
  bool Write(const std::string& name, const void* data, uint32_t size);
  // Reads up to size bytes; the number read, -1 when there is no such file.
  int32_t Read(const std::string& name, void* buffer, uint32_t size) const;
  bool Remove(const std::string& name);
  // Moves every kept file into a new folder of the aside directory (by
  // default "set-aside" in the store), named by the host's date and time,
  // where List no longer sees them. False when a file could not be moved.
  bool SetAside();
  // Where the last SetAside put the files ("" before any).
  const std::string& LastAside() const { return last_aside_; }

  // True for a plain 8.3 name of letters, digits, '_' and '-'.
  static bool ValidName(const std::string& name);

 private:
  void Warn(const std::string& what, int error);  // the first failure only

  std::string dir_;
  std::string aside_dir_;
  std::string last_aside_;
  bool warned_ = false;
};

}  // namespace pc
