#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace pc::hostfs {

namespace {

std::string ParentOf(const std::string& path) {
  const size_t cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

// Flushes a directory's entries to the disk. Systems that cannot sync a
// directory say EINVAL; nothing better can be done there.
bool SyncDir(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  close(fd);
  return ok;
}

// The new file `source` takes over the owner and mode of the file `old` it
// is to replace. The owner only where the process may give it (the group
// alone, else nothing); the mode after the owner, as a change of owner
// clears the set-id bits.
bool TakeOverIdentity(const std::string& source, const struct stat& old) {
  const int fd = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat now {};
  bool ok = fstat(fd, &now) == 0;
  if (ok && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid) {
      [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  if (ok) ok = fchmod(fd, old.st_mode & 07777) == 0;
  const int err = errno;
  close(fd);
  errno = err;
  return ok;
}

bool WriteAllAt(int fd, const uint8_t* data, size_t count, off_t at) {
  while (count > 0) {
    const ssize_t n = pwrite(fd, data, count, at);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
    at += n;
  }
  return true;
}

// A file with several names (hard links) keeps its identity: the complete
// new contents, already safe in `source`, are copied into it, and `source`
// goes only after that. The room is claimed before the first byte is
// overwritten, so a full disk or a size limit stops the copy while the old
// contents are still whole.
bool ReplaceInPlace(const std::string& source, const std::string& target) {
  std::vector<uint8_t> data;
  {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
  }
  const int fd = OpenRegular(target, O_WRONLY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  const off_t old_size = st.st_size;
  const auto new_size = static_cast<off_t>(data.size());
  if (ok && new_size > old_size) {
    ok = ftruncate(fd, new_size) == 0;
    if (ok) {
      const int err = posix_fallocate(fd, 0, new_size);
      ok = err == 0 || err == EINVAL || err == EOPNOTSUPP;
      if (!ok) errno = err;
    }
    if (!ok) {
      const int err = errno;
      [[maybe_unused]] const int ignored = ftruncate(fd, old_size);
      close(fd);
      errno = err;
      return false;
    }
  }
  ok = ok && WriteAllAt(fd, data.data(), data.size(), 0) && ftruncate(fd, new_size) == 0 && SyncFile(fd);
  const int err = errno;
  close(fd);
  if (!ok) {
    // The old contents are gone in part; the new ones are whole in
    // `source`, which takes the name so that the picture is not lost.
    errno = err;
    return TakeOverIdentity(source, st) && RenameDurably(source, target);
  }
  unlink(source.c_str());
  SyncDir(ParentOf(source));
  return true;
}

}  // namespace

int OpenRegular(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

std::string FinalTarget(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string out = real;
  free(real);
  return out;
}

std::string TempDirFor(const std::string& path) {
  const std::string real = FinalTarget(path);
  return ParentOf(real.empty() ? path : real);
}

int CreateTemp(const std::string& dir, const std::string& prefix, const std::string& suffix, bool replaces,
               std::string& path) {
  path.clear();
  const mode_t mode = replaces ? 0600 : 0666;
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = prefix;
    for (int i = 0; i < 5; ++i) name += kDigits[random() % 36];
    name += suffix;
    const std::string candidate = dir == "/" ? "/" + name : dir + "/" + name;
    const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    path = candidate;
    return fd;
  }
  return -1;
}

bool SyncFile(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

bool RenameDurably(const std::string& source, const std::string& target) {
  const int fd = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = SyncFile(fd);
  close(fd);
  if (!synced || !SyncDir(ParentOf(source))) return false;
  if (rename(source.c_str(), target.c_str()) != 0) return false;
  SyncDir(ParentOf(target));
  if (ParentOf(source) != ParentOf(target)) SyncDir(ParentOf(source));
  return true;
}

bool ReplaceExisting(const std::string& source, const std::string& target) {
  // A symbolic link stays a link: the file it leads to is replaced.
  const std::string real = FinalTarget(target);
  if (real.empty()) return false;
  struct stat old {};
  if (stat(real.c_str(), &old) != 0) return false;
  if (!S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (old.st_nlink > 1) return ReplaceInPlace(source, real);
  if (!TakeOverIdentity(source, old)) return false;
  return RenameDurably(source, real);
}

bool Replace(const std::string& source, const std::string& target) {
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0) return ReplaceExisting(source, target);
  if (errno != ENOENT) return false;
  return RenameDurably(source, target);
}

}  // namespace pc::hostfs
