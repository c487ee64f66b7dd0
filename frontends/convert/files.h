// piq-convert's file handling: whole files in, outputs that appear
// complete or not at all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace convert_tool {

// False with `error` set (the system's reason) when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error);

// One file of an output, with the name it will take.
struct OutputFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Writes each file under a temporary name beside its place (beside the file
// a symbolic link leads to) and puts them in place only when all are
// complete and on the disk. A file replaced stays what it was: its mode and
// owner, all its names (hard links), a symbolic link leading to it. On
// a failure to write, no temporary is left behind and existing files are as
// they were.
bool WriteFilesAtomically(const std::vector<OutputFile>& files, std::string& error);

// The same file (device and inode) as `other`; false when either is missing.
bool SameFile(const std::string& path, const std::string& other);
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace convert_tool
