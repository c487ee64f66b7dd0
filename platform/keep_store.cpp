/*
 * Keeps whole files for a program in one host directory, matching their 8.3 names without regard
 * to case. Each operation checks that a directory is set and the name is valid, then scans the
 * directory for the host file, so no index is held in memory. A write fills and syncs a temporary
 * file first and only then lets hostfs put it in the old one's place. Setting aside lists the kept
 * names and renames each into a fresh, time-stamped folder.
 */
#include "platform/keep_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/host_files.h"

namespace pc {

namespace {

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 7Fh can be.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// lstat does not follow links, so a symbolic link in the store is not a kept file.
bool IsRegular(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host file of a kept name: the name as stored, whatever its case.
std::string Find(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::string();
  std::string found;
  while (const dirent* e = readdir(d)) {
    const std::string host = e->d_name;
    // Only the host side is folded, so the caller must pass the name in upper case; ValidName
    // ensures that.
    if (Upper(host) == name && IsRegular(dir + "/" + host)) {
      found = dir + "/" + host;
      break;
    }
  }
  closedir(d);
  return found;
}

// write may take fewer bytes than asked, so this goes on from where it stopped; an interrupted
// call is repeated.
bool WriteAll(int fd, const uint8_t* data, uint32_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

KeepStore::KeepStore(std::string dir, std::string aside_dir) : dir_(std::move(dir)), aside_dir_(std::move(aside_dir)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  // With no directory both paths stay empty and the store is off.
  if (aside_dir_.empty() && !dir_.empty()) aside_dir_ = dir_ + "/set-aside";
}

// HISCORE.DAT passes with base 7 and extension 3; A.B.C fails on its second dot. A leading dot
// gives base 0, which keeps the temporary files out of List. No slash gets through, so a name
// cannot leave the directory.
bool KeepStore::ValidName(const std::string& name) {
  const size_t dot = name.find('.');
  const size_t base = dot == std::string::npos ? name.size() : dot;
  if (base == 0 || base > 8) return false;
  if (dot != std::string::npos && (name.size() - dot - 1 > 3 || name.find('.', dot + 1) != std::string::npos))
    return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c != '.' && c != '_' && c != '-' && !std::isupper(u) && !std::isdigit(u)) return false;
  }
  return true;
}

std::vector<std::string> KeepStore::List() const {
  std::vector<std::string> names;
  if (dir_.empty()) return names;
  DIR* d = opendir(dir_.c_str());
  if (!d) return names;
  while (const dirent* e = readdir(d)) {
    const std::string upper = Upper(e->d_name);
    if (ValidName(upper) && IsRegular(dir_ + "/" + e->d_name)) names.push_back(upper);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  // a.dat and A.DAT side by side are one kept name; unique needs the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void KeepStore::Warn(const std::string& what, int error) {
  if (warned_) return;
  warned_ = true;
  std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what.c_str(), std::strerror(error));
}

bool KeepStore::Write(const std::string& name, const void* data, uint32_t size) {
  if (dir_.empty() || !ValidName(name)) return false;
  std::string existing = Find(dir_, name);
  // An existing file keeps its host spelling, so hiscore.dat is replaced rather than joined by
  // HISCORE.DAT.
  const std::string target = existing.empty() ? dir_ + "/" + name : existing;
  std::string temp;
  // Hidden while it is written, so that List and a later run never take it
  // for a kept file; private, as the store is.
  const int fd = hostfs::CreateTemp(dir_, ".keep-", ".tmp", true, temp);
  if (fd < 0) {
    Warn("cannot keep " + name + " in " + dir_, errno);
    return false;
  }
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size) && hostfs::SyncFile(fd);
  // Saved at once, as close and unlink may change errno before Warn reports it.
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    ok = hostfs::Replace(temp, target);
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    Warn("cannot keep " + name + " in " + dir_, error);
  }
  return ok;
}

int32_t KeepStore::Read(const std::string& name, void* buffer, uint32_t size) const {
  if (dir_.empty() || !ValidName(name)) return -1;
  const std::string path = Find(dir_, name);
  if (path.empty()) return -1;
  const int fd = hostfs::OpenRegular(path, O_RDONLY);
  if (fd < 0) return -1;
  uint32_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < size) {
    const ssize_t n = read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // End of file stops the loop: a 40-byte file read with size 100 returns 40.
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  close(fd);
  return static_cast<int32_t>(done);
}

bool KeepStore::Remove(const std::string& name) {
  if (dir_.empty() || !ValidName(name)) return false;
  const std::string path = Find(dir_, name);
  // A file that is already absent counts as removed.
  return path.empty() || unlink(path.c_str()) == 0;
}

bool KeepStore::SetAside() {
  const std::vector<std::string> names = List();
  if (names.empty()) return true;
  mkdir(aside_dir_.c_str(), 0700);
  char stamp[32];
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  std::string folder = aside_dir_ + "/" + stamp;
  // A folder name already taken gets -2, -3 and so on; any other error ends the attempt before a
  // file has moved.
  for (int n = 2; mkdir(folder.c_str(), 0700) != 0; ++n) {
    if (errno != EEXIST || n > 999) {
      Warn("cannot make " + folder, errno);
      return false;
    }
    folder = aside_dir_ + "/" + stamp + "-" + std::to_string(n);
  }
  bool ok = true;
  for (const std::string& name : names) {
    const std::string path = Find(dir_, name);
    if (path.empty()) continue;
    // One failed move does not stop the others; the file arrives under its upper-case name.
    if (!hostfs::RenameDurably(path, folder + "/" + name)) ok = false;
  }
  last_aside_ = folder;
  return ok;
}

}  // namespace pc
