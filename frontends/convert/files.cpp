#include "frontends/convert/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace convert_tool {

namespace {

// Input files larger than this are no pictures piq-convert takes.
constexpr off_t kMaxInputBytes = off_t{256} << 20;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// mkstemp makes files for the owner alone; outputs get the usual rights.
mode_t CurrentUmask() {
  static const mode_t mask = [] {
    const mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    close(fd);
    return false;
  }
  if (st.st_size > kMaxInputBytes) {
    error = "file too large";
    close(fd);
    return false;
  }
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  close(fd);
  return true;
}

bool WriteFilesAtomically(const std::vector<OutputFile>& files, std::string& error) {
  std::vector<std::string> temps;
  auto discard = [&] {
    for (const std::string& t : temps) unlink(t.c_str());
  };
  for (const OutputFile& f : files) {
    std::string temp = f.path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
      error = "cannot create " + f.path + ": " + std::strerror(errno);
      discard();
      return false;
    }
    temps.push_back(temp);
    fchmod(fd, 0666 & ~CurrentUmask());
    const bool ok = WriteAll(fd, f.bytes.data(), f.bytes.size());
    const int saved = errno;
    if (close(fd) != 0 || !ok) {
      error = "cannot write " + f.path + ": " + std::strerror(ok ? errno : saved);
      discard();
      return false;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      error = "cannot write " + files[i].path + ": " + std::strerror(errno);
      for (size_t j = i; j < temps.size(); ++j) unlink(temps[j].c_str());
      return false;
    }
  }
  return true;
}

bool SameFile(const std::string& path, const std::string& other) {
  struct stat a, b;
  return stat(path.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace convert_tool
