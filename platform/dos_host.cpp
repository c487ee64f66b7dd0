#include "platform/dos_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <unordered_map>

#include "platform/host_files.h"
#include "platform/machine.h"

namespace pc {

// One directory entry as DOS shows it.
struct DosHost::Entry {
  std::string dos;   // 8.3, upper case
  std::string host;  // the name in the host directory
  uint8_t attr = 0;
  uint64_t size = 0;
  uint16_t date = 0, time = 0;
};

// An open search: the entries that matched, taken when it began. A file that
// is replaced or removed while the search runs is still reported as it was;
// whoever opens it then meets the new state of the host.
struct DosHost::Search {
  std::vector<Entry> entries;
  size_t next = 0;
};

struct DosHost::File {
  int fd = -1;
  bool written = false;  // something was written: Close makes it durable
  bool failed = false;   // a write fell short: Close reports it
};

namespace {

// Characters a DOS 8.3 name may hold besides letters and digits.
constexpr std::string_view kDosSigns = "!#$%&'()-@^_`{}~";

bool IsDosChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != 0 && kDosSigns.find(static_cast<char>(c)) != std::string_view::npos);
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}

// A host name that DOS can show as it is (upper-cased): one optional dot,
// a base of 1..8 and an extension of 1..3 DOS characters.
bool FitsEightThree(const std::string& name, std::string& dos) {
  const size_t dot = name.find('.');
  const size_t base_len = dot == std::string::npos ? name.size() : dot;
  if (base_len < 1 || base_len > 8) return false;
  if (dot != std::string::npos) {
    const size_t ext_len = name.size() - dot - 1;
    if (ext_len < 1 || ext_len > 3) return false;
    if (name.find('.', dot + 1) != std::string::npos) return false;
  }
  for (size_t i = 0; i < name.size(); ++i)
    if (i != dot && !IsDosChar(static_cast<unsigned char>(name[i]))) return false;
  dos = UpperAscii(name);
  return true;
}

// The characters of a long name that survive into an alias: DOS characters
// upper-cased, one "_" for any other character (a UTF-8 sequence counts as
// one character, a stray byte as one), spaces dropped.
std::string AliasChars(std::string_view part) {
  std::string out;
  for (size_t i = 0; i < part.size(); ++i) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (c == ' ' || c == '.') continue;
    if (c >= 0x80) {
      size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      while (more > 0 && i + 1 < part.size() && (static_cast<unsigned char>(part[i + 1]) & 0xC0) == 0x80) {
        ++i;
        --more;
      }
      out += '_';
    } else {
      out += IsDosChar(c) ? Upper(static_cast<char>(c)) : '_';
    }
  }
  return out;
}

// The base and extension an alias is made from: the extension is what
// follows the last dot (leading dots, as in ".profile", do not count).
void AliasParts(const std::string& host, std::string& base, std::string& ext) {
  size_t start = host.find_first_not_of('.');
  if (start == std::string::npos) start = host.size();
  const size_t dot = host.rfind('.');
  if (dot != std::string::npos && dot > start) {
    base = AliasChars(std::string_view(host).substr(start, dot - start));
    ext = AliasChars(std::string_view(host).substr(dot + 1)).substr(0, 3);
  } else {
    base = AliasChars(std::string_view(host).substr(start));
    ext.clear();
  }
  if (base.empty()) base = "_";
}

// Gives every name its DOS form: names that fit 8.3 first, in byte order,
// each keeping its own upper-cased name unless a case variant took it
// already; then the others in byte order: an alias shown before for the same
// host name if it is still free, else BASE~N.EXT with the smallest N free.
// Among case variants the all-capital one sorts first, so a name the program
// created itself always keeps its name.
void AssignDosNames(std::vector<DosHost::Entry>& entries, std::map<std::string, std::string>* shown) {
  std::sort(entries.begin(), entries.end(),
            [](const DosHost::Entry& a, const DosHost::Entry& b) { return a.host < b.host; });
  std::set<std::string> taken;
  std::vector<size_t> rest, fresh;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string dos;
    if (FitsEightThree(entries[i].host, dos) && taken.insert(dos).second)
      entries[i].dos = std::move(dos);
    else
      rest.push_back(i);
  }
  for (size_t i : rest) {
    if (shown) {
      auto it = shown->find(entries[i].host);
      if (it != shown->end() && taken.insert(it->second).second) {
        entries[i].dos = it->second;
        continue;
      }
    }
    fresh.push_back(i);
  }
  std::unordered_map<std::string, uint32_t> next_number;
  for (size_t i : fresh) {
    std::string base, ext;
    AliasParts(entries[i].host, base, ext);
    const std::string key = base.substr(0, 6) + "." + ext;
    uint32_t n = next_number.count(key) ? next_number[key] : 1;
    for (;; ++n) {
      const std::string tail = "~" + std::to_string(n);
      std::string alias = base.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + tail;
      if (!ext.empty()) alias += "." + ext;
      if (taken.insert(alias).second) {
        entries[i].dos = std::move(alias);
        break;
      }
    }
    next_number[key] = n + 1;
    if (shown) (*shown)[entries[i].host] = entries[i].dos;
  }
}

// DOS packed date and time in local time, clamped to what DOS can hold
// (1980-01-01 .. 2107-12-31).
void PackTime(time_t t, uint16_t& date, uint16_t& time) {
  struct tm tm {};
  if (!localtime_r(&t, &tm)) {
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  if (year > 2107) {
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (std::min(tm.tm_sec, 59) / 2));
}

// Attributes, size and stamps of a host object; `name` decides the hidden
// bit. False when the object cannot be reached (gone, a dangling or looping
// link, no permission on the way).
bool Describe(int dirfd, const std::string& name, DosHost::Entry& e) {
  struct stat st {};
  if (fstatat(dirfd, name.c_str(), &st, 0) != 0) return false;
  e.attr = 0;
  if (S_ISDIR(st.st_mode)) {
    e.attr |= dos::kDirectory;
  } else if (S_ISREG(st.st_mode)) {
    e.attr |= dos::kArchive;
    // Read-only when this process may not write it, or when nobody may:
    // root could write a file of mode 0444, but its owner marked it so.
    if ((st.st_mode & 0222) == 0 || faccessat(dirfd, name.c_str(), W_OK, 0) != 0) e.attr |= dos::kReadOnly;
  } else {
    e.attr |= dos::kSystem;  // a device, pipe or socket: listed, never opened
  }
  if (!name.empty() && name[0] == '.') e.attr |= dos::kHidden;
  e.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  PackTime(st.st_mtime, e.date, e.time);
  return true;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The directory above dir, never above root (the drive's, or the host's).
std::string ParentOf(const std::string& dir, const std::string& root = "/") {
  if (dir == root) return root;
  const size_t cut = dir.rfind('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return dir.substr(0, cut);
}

// True when host path `path` (absolute, normalised) lies on the drive whose
// root is host directory `root`.
bool OnDrive(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// Reads a host directory as DOS sees it (without "." and ".."). False when
// it cannot be read.
bool ListDir(const std::string& host_dir, std::vector<DosHost::Entry>& out, DosHost::Memory& memory) {
  out.clear();
  DIR* d = opendir(host_dir.c_str());
  if (!d) return false;
  const int fd = dirfd(d);
  errno = 0;
  while (dirent* de = readdir(d)) {
    const std::string name = de->d_name;
    if (name == "." || name == "..") continue;
    DosHost::Entry e;
    e.host = name;
    if (Describe(fd, name, e)) out.push_back(std::move(e));
  }
  closedir(d);
  AssignDosNames(out, &memory.aliases[host_dir]);
  memory.scans.erase(host_dir);  // listed afresh: the next lookup reads afresh too
  return true;
}

// A DOS name component made canonical: upper case, base cut to 8 and
// extension to 3 characters as DOS does. False for wildcards, a second dot,
// an empty base or characters DOS does not allow.
bool NormalizeComponent(const std::string& comp, std::string& out) {
  const size_t dot = comp.find('.');
  std::string base = comp.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : comp.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string::npos) return false;
  for (char c : base + ext)
    if (!IsDosChar(static_cast<unsigned char>(c))) return false;
  base = UpperAscii(base.substr(0, 8));
  ext = UpperAscii(ext.substr(0, 3));
  out = ext.empty() ? base : base + "." + ext;
  return true;
}

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The 11-character FCB form that DOS compares search patterns in.
bool ToFcb(const std::string& name, char fcb[11]) {
  std::fill(fcb, fcb + 11, ' ');
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), fcb);
    return true;
  }
  size_t i = 0;
  for (int pos = 0; i < name.size() && name[i] != '.'; ++i) {
    if (name[i] == '*') {
      while (pos < 8) fcb[pos++] = '?';
    } else if (pos < 8) {
      fcb[pos++] = Upper(name[i]);
    }
  }
  if (i < name.size()) ++i;  // the dot
  for (int pos = 8; i < name.size(); ++i) {
    if (name[i] == '.') return false;
    if (name[i] == '*') {
      while (pos < 11) fcb[pos++] = '?';
    } else if (pos < 11) {
      fcb[pos++] = Upper(name[i]);
    }
  }
  return true;
}

bool FcbMatch(const char pattern[11], const char name[11]) {
  for (int i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

// What DOS returns for a given search mask: plain files always; hidden,
// system and directory entries only when their bits are asked for.
bool MaskAdmits(uint8_t mask, uint8_t attr) {
  const uint8_t special = attr & (dos::kHidden | dos::kSystem | dos::kDirectory);
  return (special & ~mask) == 0;
}

bool IsDirectory(const std::string& host_path) {
  struct stat st {};
  return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The text of a small file of /proc or /sys, read in one go ("" when it
// cannot be read): a stream costs more to set up than these files take.
std::string ReadSmallFile(const char* path) {
  std::string text;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > 65536) break;
    text.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

// The number that follows `key` in a /proc/meminfo text; false when absent.
bool MeminfoValue(const std::string& text, std::string_view key, uint64_t& value) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    if (std::string_view(text).substr(at, end - at).substr(0, key.size()) == key) {
      char* stop = nullptr;
      const std::string number = text.substr(at + key.size(), end - at - key.size());
      value = std::strtoull(number.c_str(), &stop, 10);
      return stop != number.c_str();
    }
    at = end + 1;
  }
  return false;
}

uint64_t ReadMeminfoAvailable() {
  uint64_t kb = 0;
  if (MeminfoValue(ReadSmallFile("/proc/meminfo"), "MemAvailable:", kb)) return kb * 1024;
  const long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page) : 0;
}

// Room left under the cgroup's memory limit, if there is one.
uint64_t ReadCgroupRoom() {
  const std::string max_text = ReadSmallFile("/sys/fs/cgroup/memory.max");
  const std::string max_word = max_text.substr(0, max_text.find_first_of(" \t\n"));
  if (max_word.empty() || max_word == "max") return UINT64_MAX;
  const std::string current_text = ReadSmallFile("/sys/fs/cgroup/memory.current");
  char* stop = nullptr;
  const uint64_t current = std::strtoull(current_text.c_str(), &stop, 10);
  if (stop == current_text.c_str()) return UINT64_MAX;
  const uint64_t limit = std::strtoull(max_text.c_str(), nullptr, 10);
  return limit > current ? limit - current : 0;
}

uint64_t VirtualSize() {
  const std::string text = ReadSmallFile("/proc/self/statm");
  char* stop = nullptr;
  const uint64_t pages = std::strtoull(text.c_str(), &stop, 10);
  if (stop == text.c_str()) return 0;
  const long page = sysconf(_SC_PAGESIZE);
  return pages * static_cast<uint64_t>(page > 0 ? page : 4096);
}

uint64_t RlimitRoom(int resource) {
  struct rlimit rl {};
  if (getrlimit(resource, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  const uint64_t used = VirtualSize();
  return rl.rlim_cur > used ? rl.rlim_cur - used : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Paths. A DOS path is taken apart into its directory and its last
// component; the directory is walked one component at a time, each looked up
// among the DOS names of its host directory.

namespace {

struct DosPathParts {
  bool absolute = false;
  std::vector<std::string> dirs;  // every component but the last
  std::string last;               // may be empty ("C:\", "SUB\")
};

bool SplitDosPath(const std::string& path, uint8_t current_drive, DosPathParts& parts) {
  if (path.empty()) return false;
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = Upper(rest[0]);
    if (letter < 'A' || letter > 'Z' || letter - 'A' != current_drive) return false;
    rest = rest.substr(2);
  }
  parts.absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::vector<std::string> comps;
  std::string comp;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!comp.empty()) comps.push_back(comp);
      comp.clear();
    } else {
      comp += c;
    }
  }
  parts.last = comp;
  parts.dirs = std::move(comps);
  return true;
}

// The names a directory's lookups read are kept only when its change and
// modification times lie this far before the moment of reading: a change
// made later moves them, even on a file system that counts them in steps of
// two seconds. A directory changed just now is read at every lookup.
constexpr int64_t kSettledSeconds = 3;
constexpr size_t kMaxScans = 256;        // directories remembered at once
constexpr size_t kMaxKeptNames = 4096;  // a larger directory is read at every lookup

bool SameState(const DosHost::NameScan& scan, const struct stat& st) {
  return scan.device == static_cast<uint64_t>(st.st_dev) && scan.inode == static_cast<uint64_t>(st.st_ino) &&
         scan.links == static_cast<uint64_t>(st.st_nlink) && scan.size == static_cast<uint64_t>(st.st_size) &&
         scan.changed_s == st.st_ctim.tv_sec && scan.changed_ns == st.st_ctim.tv_nsec &&
         scan.modified_s == st.st_mtim.tv_sec && scan.modified_ns == st.st_mtim.tv_nsec;
}

// Reads the names of the open directory fd that fit 8.3 (fd is closed).
// False when it cannot be read to its end.
bool ScanNames(int fd, DosHost::NameScan& scan) {
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return false;
  }
  bool complete = true;
  for (;;) {
    errno = 0;
    const dirent* de = readdir(d);
    if (!de) {
      complete = errno == 0;
      break;
    }
    std::string dos;
    if (FitsEightThree(de->d_name, dos)) scan.names.emplace_back(std::move(dos), de->d_name);
  }
  closedir(d);
  std::sort(scan.names.begin(), scan.names.end());
  return complete;
}

// What owns a DOS name among the host names that fit 8.3 (canonical form):
// the names are given out in byte order, so the owner is the first of the
// name's case variants that can be reached, and the variant spelt in
// capitals, which sorts first, is tried without reading the directory.
// Only those few are looked at, not every entry; the directory's names are
// read once, and again when the directory has changed since.
enum class Owner { Found, None, Unreadable };

Owner FittingOwner(const std::string& host_dir, const std::string& dos_name, DosHost::Entry& out,
                   DosHost::Memory& memory) {
  DosHost::Entry e;
  // Names kept from a directory that has not changed since answer without
  // opening it: a stat of the directory and one of each variant, the one in
  // capitals first when it is there.
  const auto known = memory.scans.find(host_dir);
  struct stat st {};
  if (known != memory.scans.end() && stat(host_dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      SameState(known->second, st)) {
    const auto& names = known->second.names;
    for (auto it = std::lower_bound(names.begin(), names.end(), std::make_pair(dos_name, std::string()));
         it != names.end() && it->first == dos_name; ++it) {
      e = DosHost::Entry{};
      e.host = it->second;
      e.dos = dos_name;
      if (Describe(AT_FDCWD, Join(host_dir, it->second), e)) {
        out = std::move(e);
        return Owner::Found;
      }
    }
    return Owner::None;
  }
  const int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Owner::Unreadable;
  e.host = dos_name;
  e.dos = dos_name;
  if (Describe(fd, dos_name, e)) {
    close(fd);
    out = std::move(e);
    return Owner::Found;
  }
  if (fstat(fd, &st) != 0) {
    close(fd);
    return Owner::Unreadable;
  }
  DosHost::NameScan fresh;
  const DosHost::NameScan* scan = nullptr;
  const auto kept = memory.scans.find(host_dir);
  if (kept != memory.scans.end() && SameState(kept->second, st)) {
    scan = &kept->second;
  } else {
    if (kept != memory.scans.end()) memory.scans.erase(kept);
    fresh.device = static_cast<uint64_t>(st.st_dev);
    fresh.inode = static_cast<uint64_t>(st.st_ino);
    fresh.links = static_cast<uint64_t>(st.st_nlink);
    fresh.size = static_cast<uint64_t>(st.st_size);
    fresh.changed_s = st.st_ctim.tv_sec;
    fresh.changed_ns = st.st_ctim.tv_nsec;
    fresh.modified_s = st.st_mtim.tv_sec;
    fresh.modified_ns = st.st_mtim.tv_nsec;
    struct timespec began {};
    const bool timed = clock_gettime(CLOCK_REALTIME, &began) == 0;
    const int scan_fd = dup(fd);
    if (scan_fd < 0 || !ScanNames(scan_fd, fresh)) {
      close(fd);
      return Owner::Unreadable;
    }
    // Changed just now, or too large to keep: read for this lookup only.
    const bool settled = timed && std::max(st.st_ctim.tv_sec, st.st_mtim.tv_sec) + kSettledSeconds < began.tv_sec;
    if (settled && fresh.names.size() <= kMaxKeptNames) {
      if (memory.scans.size() >= kMaxScans) memory.scans.clear();
      scan = &memory.scans.emplace(host_dir, std::move(fresh)).first->second;
    } else {
      scan = &fresh;
    }
  }
  const auto& names = scan->names;
  Owner owner = Owner::None;
  for (auto it = std::lower_bound(names.begin(), names.end(), std::make_pair(dos_name, std::string()));
       it != names.end() && it->first == dos_name; ++it) {
    if (it->second == dos_name) continue;  // tried above
    e = DosHost::Entry{};
    e.host = it->second;
    e.dos = dos_name;
    if (Describe(fd, it->second, e)) {
      out = std::move(e);
      owner = Owner::Found;
      break;
    }
  }
  close(fd);
  return owner;
}

// Finds the entry of host_dir whose DOS name is dos_name (canonical form).
bool LookUp(const std::string& host_dir, const std::string& dos_name, DosHost::Entry& out,
            DosHost::Memory& memory) {
  const Owner owner = FittingOwner(host_dir, dos_name, out, memory);
  if (owner == Owner::Found) return true;
  // Every alias holds a "~": a name without one that no host name fitting
  // 8.3 owns is no entry of the directory.
  if (owner == Owner::None && dos_name.find('~') == std::string::npos) return false;
  std::vector<DosHost::Entry> entries;
  if (!ListDir(host_dir, entries, memory)) return false;
  for (DosHost::Entry& e : entries) {
    if (e.dos == dos_name) {
      out = std::move(e);
      return true;
    }
  }
  return false;
}

// The host directory named by the directory part of a DOS path.
bool WalkDirs(const std::string& root, const std::string& start, const std::vector<std::string>& dirs, std::string& host_dir,
              DosHost::Memory& memory) {
  std::string dir = start;
  for (const std::string& comp : dirs) {
    if (comp == ".") continue;
    if (comp == "..") {
      dir = ParentOf(dir, root);
      continue;
    }
    std::string name;
    DosHost::Entry e;
    if (!NormalizeComponent(comp, name) || !LookUp(dir, name, e, memory) || !(e.attr & dos::kDirectory)) return false;
    dir = Join(dir, e.host);
  }
  host_dir = dir;
  return true;
}

// A DOS path, resolved as far as the host has it.
struct Resolved {
  std::string dir;        // host directory holding the last component
  std::string dos_name;   // canonical DOS form of the last component
  bool is_dir_itself = false;  // the path names `dir` itself (root, ".", "..", "C:")
  bool exists = false;    // the last component exists (entry is valid)
  DosHost::Entry entry;
};

bool Resolve(const std::string& root, const std::string& cwd, const std::string& path, Resolved& r, DosHost::Memory& memory) {
  DosPathParts parts;
  if (!SplitDosPath(path, DosHost::kDriveC, parts)) return false;
  if (HasWildcards(path)) return false;
  if (!WalkDirs(root, parts.absolute ? root : cwd, parts.dirs, r.dir, memory)) return false;
  if (parts.last.empty() || parts.last == ".") {
    r.is_dir_itself = true;
    return true;
  }
  if (parts.last == "..") {
    r.dir = ParentOf(r.dir, root);
    r.is_dir_itself = true;
    return true;
  }
  if (!NormalizeComponent(parts.last, r.dos_name)) return false;
  r.exists = LookUp(r.dir, r.dos_name, r.entry, memory);
  return true;
}

// Resolve for a name that is only read: a file the program's directory lacks
// is taken from the data directory that shows through in it.
bool ResolveForReading(const std::string& root, const std::string& cwd, const std::string& path, Resolved& r,
                       DosHost::Memory& memory, const std::string& program_dir, const std::string& data_dir) {
  if (!Resolve(root, cwd, path, r, memory)) return false;
  if (r.exists || r.is_dir_itself || data_dir.empty() || r.dir != program_dir) return true;
  DosHost::Entry e;
  if (LookUp(data_dir, r.dos_name, e, memory) && !(e.attr & dos::kDirectory)) {
    r.dir = data_dir;
    r.entry = std::move(e);
    r.exists = true;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

DosHost::DosHost(Machine& m) : m_(m), files_(kMaxFiles) {
  auto real_dir = [](const std::string& path) -> std::string {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string out = real;
    free(real);
    return IsDirectory(out) ? out : std::string();
  };
  if (!m.config().drive_root.empty()) root_ = real_dir(m.config().drive_root);
  if (root_.empty()) root_ = "/";
  if (!m.config().working_dir.empty()) cwd_ = real_dir(m.config().working_dir);
  if (cwd_.empty()) cwd_ = real_dir(".");
  if (cwd_.empty() || !OnDrive(cwd_, root_)) cwd_ = root_;
  if (!m.config().program_data_dir.empty()) {
    data_dir_ = real_dir(m.config().program_data_dir);
    const std::string& program = m.config().program_path;
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos) program_dir_ = real_dir(slash == 0 ? "/" : program.substr(0, slash));
    if (program_dir_.empty()) data_dir_.clear();
  }
}

DosHost::~DosHost() {
  for (auto& f : files_)
    if (f) close(f->fd);
}

DosHost::File* DosHost::FileOf(dos::Handle h) {
  const int i = h - kFirstHandle;
  if (i < 0 || i >= kMaxFiles) return nullptr;
  return files_[static_cast<size_t>(i)].get();
}

int DosHost::OpenFiles() const {
  return static_cast<int>(std::count_if(files_.begin(), files_.end(), [](const auto& f) { return f != nullptr; }));
}

dos::Handle DosHost::Adopt(int fd) {
  auto slot = std::find(files_.begin(), files_.end(), nullptr);
  if (slot == files_.end()) {
    close(fd);
    return -1;
  }
  *slot = std::make_unique<File>();
  (*slot)->fd = fd;
  return kFirstHandle + static_cast<int>(slot - files_.begin());
}

dos::Handle DosHost::Create(const std::string& name) {
  Resolved r;
  if (!Resolve(root_, cwd_, name, r, memory_) || r.is_dir_itself) return -1;
  if (std::find(files_.begin(), files_.end(), nullptr) == files_.end()) return -1;
  int fd = -1;
  if (r.exists) {
    // DOS create empties the file it finds; a directory, a device or a
    // read-only file is refused.
    if (r.entry.attr & (dos::kDirectory | dos::kSystem | dos::kReadOnly)) return -1;
    fd = hostfs::OpenRegular(Join(r.dir, r.entry.host), O_RDWR | O_TRUNC);
  } else {
    fd = open(Join(r.dir, r.dos_name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  }
  if (fd < 0) return -1;
  return Adopt(fd);
}

dos::Handle DosHost::CreateTemp(const std::string& beside, std::string& name) {
  name.clear();
  Resolved r;
  if (!Resolve(root_, cwd_, beside, r, memory_) || r.is_dir_itself) return -1;
  if (std::find(files_.begin(), files_.end(), nullptr) == files_.end()) return -1;
  std::string dir = r.dir;
  bool replaces = false;
  if (r.exists) {
    dir = hostfs::TempDirFor(Join(r.dir, r.entry.host));
    replaces = (r.entry.attr & (dos::kDirectory | dos::kSystem)) == 0;
  }
  // The new contents of a file that exists stay private until they take its
  // place, where they get its mode; a new file is made as Create makes it.
  std::string host;
  const int fd = hostfs::CreateTemp(dir, "PIQ", ".TMP", replaces, host);
  if (fd < 0) return -1;
  name = DosPath(host);
  if (name.empty()) {
    close(fd);
    unlink(host.c_str());
    return -1;
  }
  return Adopt(fd);
}

dos::Handle DosHost::Open(const std::string& name, dos::OpenMode mode) {
  Resolved r;
  const bool resolved = mode == dos::OpenMode::Read
                            ? ResolveForReading(root_, cwd_, name, r, memory_, program_dir_, data_dir_)
                            : Resolve(root_, cwd_, name, r, memory_);
  if (!resolved || !r.exists) return -1;
  if (r.entry.attr & (dos::kDirectory | dos::kSystem)) return -1;
  if (mode != dos::OpenMode::Read && (r.entry.attr & dos::kReadOnly)) return -1;
  if (std::find(files_.begin(), files_.end(), nullptr) == files_.end()) return -1;
  const int flags = mode == dos::OpenMode::Read ? O_RDONLY : mode == dos::OpenMode::Write ? O_WRONLY : O_RDWR;
  const int fd = hostfs::OpenRegular(Join(r.dir, r.entry.host), flags);
  if (fd < 0) return -1;
  return Adopt(fd);
}

int32_t DosHost::Read(dos::Handle h, void* buffer, uint32_t count) {
  File* f = FileOf(h);
  if (!f || (!buffer && count > 0)) return -1;
  const size_t want = std::min<uint32_t>(count, INT32_MAX);
  size_t got = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (got < want) {
    const ssize_t n = read(f->fd, p + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return got > 0 ? static_cast<int32_t>(got) : -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int32_t>(got);
}

int32_t DosHost::Write(dos::Handle h, const void* buffer, uint32_t count) {
  File* f = FileOf(h);
  if (!f || (!buffer && count > 0)) return -1;
  // DOS would cut the file at the current position for a count of 0; here
  // nothing happens, so a stray empty write cannot lose data.
  const size_t want = std::min<uint32_t>(count, INT32_MAX);
  size_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (done < want) {
    const ssize_t n = write(f->fd, p + done, want - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk or an I/O error loses data, and Close says so; a write
      // the handle does not allow (opened for reading) loses nothing.
      if (done > 0 || n == 0 || (errno != EBADF && errno != EINVAL)) f->failed = true;
      return done > 0 ? static_cast<int32_t>(done) : -1;
    }
    done += static_cast<size_t>(n);
    f->written = true;
  }
  return static_cast<int32_t>(done);
}

bool DosHost::Seek(dos::Handle h, uint32_t position) {
  File* f = FileOf(h);
  return f && lseek(f->fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

int32_t DosHost::FileSize(dos::Handle h) {
  File* f = FileOf(h);
  struct stat st {};
  if (!f || fstat(f->fd, &st) != 0) return -1;
  return static_cast<int32_t>(std::min<int64_t>(st.st_size, INT32_MAX));
}

bool DosHost::Close(dos::Handle h) {
  File* f = FileOf(h);
  if (!f) return false;
  bool ok = !f->failed;
  // Data that the kernel accepted may still fail to reach the disk (delayed
  // allocation on a full disk): a written file is synced so that Close can
  // tell, and a rename that follows replaces a file only with a complete one.
  if (f->written && fdatasync(f->fd) != 0 && errno != EINVAL && errno != EROFS) ok = false;
  if (close(f->fd) != 0 && errno != EINTR) ok = false;
  files_[static_cast<size_t>(h - kFirstHandle)].reset();
  return ok;
}

bool DosHost::Delete(const std::string& name) {
  Resolved r;
  if (!Resolve(root_, cwd_, name, r, memory_) || !r.exists) return false;
  if (r.entry.attr & (dos::kDirectory | dos::kReadOnly)) return false;
  return unlink(Join(r.dir, r.entry.host).c_str()) == 0;
}

bool DosHost::Rename(const std::string& from, const std::string& to) {
  Resolved a, b;
  if (!Resolve(root_, cwd_, from, a, memory_) || !a.exists) return false;
  if (!Resolve(root_, cwd_, to, b, memory_) || b.is_dir_itself) return false;
  const std::string source = Join(a.dir, a.entry.host);
  // A name the listing leaves out may still be held on the host, by a link
  // that leads nowhere: never put a file in its place.
  if (!b.exists) return hostfs::Replace(source, Join(b.dir, b.dos_name));
  const std::string target = Join(b.dir, b.entry.host);
  if (target == source) return true;  // the same file under another spelling
  // Only a file replaces a file, and never a read-only one.
  if ((a.entry.attr | b.entry.attr) & dos::kDirectory) return false;
  if (b.entry.attr & (dos::kReadOnly | dos::kSystem)) return false;
  return hostfs::ReplaceExisting(source, target);
}

bool DosHost::GetAttributes(const std::string& name, uint8_t& attributes) {
  Resolved r;
  if (!ResolveForReading(root_, cwd_, name, r, memory_, program_dir_, data_dir_)) return false;
  if (r.is_dir_itself) {
    if (!IsDirectory(r.dir)) return false;
    attributes = dos::kDirectory;
    return true;
  }
  if (!r.exists) {
    // A link that leads nowhere (dangling, or in a loop) is no file to
    // open, but its name is taken: reported as a device is, so that a save
    // refuses it instead of putting a file in its place.
    struct stat st {};
    if (lstat(Join(r.dir, r.dos_name).c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    attributes = dos::kSystem;
    return true;
  }
  attributes = r.entry.attr;
  return true;
}

// ---------------------------------------------------------------------------

bool DosHost::FindFirst(const std::string& pattern, uint8_t attributes, dos::SearchRec& rec) {
  rec.state = 0;
  DosPathParts parts;
  if (!SplitDosPath(pattern, kDriveC, parts) || parts.last.empty()) return false;
  for (const std::string& d : parts.dirs)
    if (HasWildcards(d)) return false;
  std::string dir;
  if (!WalkDirs(root_, parts.absolute ? root_ : cwd_, parts.dirs, dir, memory_)) return false;
  char want[11];
  if (!ToFcb(parts.last, want)) return false;
  // A search for the volume label alone finds none: the drive has no label.
  if (attributes == dos::kVolume) return false;

  std::vector<Entry> listing;
  if (!ListDir(dir, listing, memory_)) return false;  // unreadable or gone
  auto search = std::make_unique<Search>();
  // Subdirectories begin with "." and ".." as DOS keeps them.
  if (dir != root_ && (attributes & dos::kDirectory)) {
    for (const char* dots : {".", ".."}) {
      Entry e;
      e.dos = e.host = dots;
      if (!Describe(AT_FDCWD, dots[1] ? ParentOf(dir, root_) : dir, e)) continue;
      e.attr = dos::kDirectory;
      char fcb[11];
      ToFcb(e.dos, fcb);
      if (FcbMatch(want, fcb)) search->entries.push_back(e);
    }
  }
  std::sort(listing.begin(), listing.end(), [](const Entry& a, const Entry& b) { return a.dos < b.dos; });
  for (Entry& e : listing) {
    char fcb[11];
    if (!MaskAdmits(attributes, e.attr) || !ToFcb(e.dos, fcb) || !FcbMatch(want, fcb)) continue;
    search->entries.push_back(std::move(e));
  }
  if (search->entries.empty()) return false;

  const uint32_t id = next_search_++;
  if (next_search_ == 0) next_search_ = 1;
  // DOS never hears that a search is given up; the oldest ones are dropped.
  while (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
  searches_[id] = std::move(search);
  rec.state = id;
  return FindNext(rec);
}

bool DosHost::FindNext(dos::SearchRec& rec) {
  auto it = searches_.find(rec.state);
  if (it == searches_.end()) return false;
  Search& s = *it->second;
  if (s.next >= s.entries.size()) {
    searches_.erase(it);
    return false;
  }
  const Entry& e = s.entries[s.next++];
  rec.name = e.dos;
  rec.attr = e.attr;
  rec.size = e.size;
  rec.date = e.date;
  rec.time = e.time;
  return true;
}

// ---------------------------------------------------------------------------

bool DosHost::ChangeDir(const std::string& path) {
  Resolved r;
  if (!Resolve(root_, cwd_, path, r, memory_)) return false;
  std::string target;
  if (r.is_dir_itself) {
    target = r.dir;
  } else {
    if (!r.exists || !(r.entry.attr & dos::kDirectory)) return false;
    target = Join(r.dir, r.entry.host);
  }
  // The real path: a link to a directory is entered where it leads, and a
  // chain of links that loops ends here with an error.
  auto enterable = [this](const std::string& dir, std::string& resolved) {
    char* real = realpath(dir.c_str(), nullptr);
    if (!real) return false;
    resolved = real;
    free(real);
    // A link that leads off the drive is not followed.
    return OnDrive(resolved, root_) && IsDirectory(resolved) && access(resolved.c_str(), R_OK | X_OK) == 0;
  };
  std::string resolved;
  if (enterable(target, resolved)) {
    cwd_ = std::move(resolved);
    return true;
  }
  // The current directory itself ("C:.", the drive's own entry in a file
  // list) may have been removed or locked under the program's feet; under
  // DOS it could be neither. Naming it then leads to the nearest directory
  // above it that can be entered, so the program is never stuck in a
  // directory it can neither list nor leave.
  if (!r.is_dir_itself || r.dir != cwd_) return false;
  for (std::string dir = cwd_; dir != root_;) {
    dir = ParentOf(dir, root_);
    if (enterable(dir, resolved)) {
      cwd_ = std::move(resolved);
      return true;
    }
  }
  return false;
}

std::string DosHost::CurrentDir(uint8_t drive) {
  if (drive != 0 && drive != kDriveC + 1) return std::string();
  return DosPath(cwd_);
}

void DosHost::SelectDrive(uint8_t drive) {
  (void)drive;  // C: is the only drive and stays current
}

void DosHost::SetDriveMap(uint8_t drive_plus_one) {
  (void)drive_plus_one;  // no drive shares its device with another
}

std::string DosHost::DosPath(const std::string& host_path) {
  if (host_path.empty() || host_path[0] != '/' || !OnDrive(host_path, root_)) return std::string();
  std::string out = "C:\\";
  std::string dir = root_;
  size_t pos = root_.size() == 1 ? 1 : root_.size() + 1;
  bool first = true;
  while (pos <= host_path.size()) {
    size_t end = host_path.find('/', pos);
    if (end == std::string::npos) end = host_path.size();
    const std::string comp = host_path.substr(pos, end - pos);
    pos = end + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") return std::string();  // only normalised paths are shown
    std::string dos;
    std::string fits;
    DosHost::Entry owner;
    if (FitsEightThree(comp, fits) && fits == comp) {
      dos = comp;  // all capitals: always its own DOS name
    } else if (!fits.empty() && FittingOwner(dir, fits, owner, memory_) == Owner::Found && owner.host == comp) {
      dos = fits;  // the first of its case variants: its own name upper-cased
    } else {
      std::vector<Entry> entries;
      if (ListDir(dir, entries, memory_)) {
        for (const Entry& e : entries)
          if (e.host == comp) dos = e.dos;
      }
      if (dos.empty()) {
        // The parent cannot be listed (no read permission): show the name
        // as the alias rules would form it on its own.
        std::vector<Entry> alone(1);
        alone[0].host = comp;
        AssignDosNames(alone, nullptr);
        dos = alone[0].dos;
      }
    }
    if (!first) out += '\\';
    out += dos;
    first = false;
    dir = Join(dir, comp);
  }
  return out;
}

std::string DosHost::HostPath(const std::string& dos_name) {
  Resolved r;
  if (!Resolve(root_, cwd_, dos_name, r, memory_)) return std::string();
  if (r.is_dir_itself) return r.dir;
  return Join(r.dir, r.exists ? r.entry.host : r.dos_name);
}

// ---------------------------------------------------------------------------

std::string DosHost::ProgramPath() {
  std::string path = m_.config().program_path;
  if (path.empty()) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    path.assign(buf, static_cast<size_t>(n));
  }
  if (char* real = realpath(path.c_str(), nullptr)) {
    path = real;
    free(real);
  } else if (path[0] != '/') {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return std::string();
    path = Join(buf, path);
  }
  return DosPath(path);
}

std::vector<std::string> DosHost::Params() const { return m_.config().params; }

// The room the host really has, shown up to 2 GB. A host often has more than
// 32 bits can count, and the count cut at 32 bits, 4294967295 (all bits set),
// reads as an error code rather than an amount. 2 GB is still a true figure
// (the program can get a block that large) and lies far above the 384 KB the
// memory check asks for, so the check decides as it would on the whole room.
uint32_t DosHost::LargestFreeBlock() const {
  constexpr uint64_t kMostShown = 2ull << 30;
  if (m_.config().largest_free_block != 0) return m_.config().largest_free_block;
  uint64_t room = ReadMeminfoAvailable();
  room = std::min(room, ReadCgroupRoom());
  room = std::min(room, RlimitRoom(RLIMIT_AS));
  room = std::min(room, RlimitRoom(RLIMIT_DATA));
  return static_cast<uint32_t>(std::min(room, kMostShown));
}

void DosHost::GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) const {
  constexpr uint64_t kDayMs = 24ull * 3600 * 1000;
  const uint64_t ms = (m_.config().start_time_ms + m_.now_ns() / 1000000) % kDayMs;
  hour = static_cast<uint8_t>(ms / 3600000);
  minute = static_cast<uint8_t>(ms / 60000 % 60);
  second = static_cast<uint8_t>(ms / 1000 % 60);
  hundredths = static_cast<uint8_t>(ms % 1000 / 10);
}

void DosHost::Delay(uint32_t ms) {
  m_.Advance(static_cast<uint64_t>(ms) * 1000000);
  m_.host().OnDelay(m_, ms);
}

void DosHost::WriteText(const std::string& text) { m_.host().OnText(m_, text); }

}  // namespace pc
