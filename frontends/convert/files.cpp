#include "frontends/convert/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/file_limits.h"
#include "platform/host_files.h"

namespace convert_tool {

namespace {

// Input files larger than this are no pictures piq-convert takes.
constexpr off_t kMaxInputBytes = conv::kMaxSourceFileBytes;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    // A signal that arrives before any byte is written is no failure; the same piece is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing sets no errno, so one is supplied for the message; retrying could loop
    // for ever.
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(int err) { return err != 0 ? std::strerror(err) : "failed"; }

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  // Without blocking: a FIFO or a device waits in open() for a writer that
  // may never come; only a regular file is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  const bool stated = fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    error = !stated ? std::strerror(errno) : S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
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
  auto discard = [&](size_t from) {
    for (size_t j = from; j < temps.size(); ++j) unlink(temps[j].c_str());
  };
  for (const OutputFile& f : files) {
    // Beside the file the output names (through a symbolic link), private
    // while it is to replace one: the replace gives it that file's mode.
    const std::string real = pc::hostfs::FinalTarget(f.path);
    std::string temp;
    errno = 0;
    const int fd = pc::hostfs::CreateTemp(pc::hostfs::TempDirFor(f.path), BaseName(real.empty() ? f.path : real) + ".",
                                          "", Exists(f.path), temp);
    if (fd < 0) {
      error = "cannot create " + f.path + ": " + Reason(errno);
      discard(0);
      return false;
    }
    // Pushed in the order of files, so temps[i] belongs to files[i] in the second pass.
    temps.push_back(temp);
    // Synced here, so that a write the disk cannot take (delayed
    // allocation on a full disk) fails before any output is replaced.
    errno = 0;
    const bool ok = WriteAll(fd, f.bytes.data(), f.bytes.size()) && pc::hostfs::SyncFile(fd);
    const int saved = errno;
    // close stands first in the condition so that the descriptor is released even when the write
    // failed. Its own errno is used only if the write went well.
    if (close(fd) != 0 || !ok) {
      error = "cannot write " + f.path + ": " + Reason(ok ? errno : saved);
      discard(0);
      return false;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    errno = 0;
    if (!pc::hostfs::Replace(temps[i], files[i].path)) {
      error = "cannot write " + files[i].path + ": " + Reason(errno);
      // Starts at i because the temporaries before it have already been put in place.
      discard(i);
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
  // lstat looks at the link itself, so a symbolic link leading nowhere still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace convert_tool
