// The DOS view of the host's files, in a temporary directory of the test's.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/full_disk.h"
#include "tests/temp_dirs.h"
#include "tests/test_machine.h"

namespace fs = std::filesystem;
namespace dos = pc::dos;

namespace {

class DosTestHost : public pc::Host {
 public:
  std::vector<uint32_t> delays;
  std::string text;
  void OnRetrace(pc::Machine&) override {}
  void OnDelay(pc::Machine&, uint32_t ms) override { delays.push_back(ms); }
  void OnKeyWait(pc::Machine&) override { throw pc::RunEnded{1}; }
  void OnText(pc::Machine&, std::string_view t) override { text += t; }
  void OnModeSet(pc::Machine&, uint8_t) override {}
};

class DosView : public ::testing::Test {
 protected:
  void SetUp() override {
    // An all-capital 8.3 name: it is shown as it is, whatever other tests
    // running beside this one put into the same temporary directory.
    root_ = testpc::MakeDosTempDir("PQ");
    ASSERT_FALSE(root_.empty());
    Start(root_);
  }
  void TearDown() override {
    testpc::DropMachine(machine_);
    testpc::RemoveTempDir(root_);
  }
  void Start(const fs::path& dir, pc::MachineConfig config = {}) {
    testpc::DropMachine(machine_);
    config.working_dir = dir.string();
    machine_ = testpc::MakeCurrentMachine(host_, config);
  }
  static void Put(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
  }
  static std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Everything a DOS read of the file gives, or "<none>" when it cannot be opened.
  static std::string DosRead(const std::string& name) {
    const dos::Handle h = dos::Open(name, dos::OpenMode::Read);
    if (h < 0) return "<none>";
    std::string out(4096, '\0');
    const int32_t n = dos::Read(h, out.data(), static_cast<uint32_t>(out.size()));
    EXPECT_TRUE(dos::Close(h));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
  }
  // The entries a search returns; "." and ".." (which every directory of
  // the test has) only when with_dots.
  static std::vector<dos::SearchRec> Find(const std::string& pattern, uint8_t attr, bool with_dots = false) {
    std::vector<dos::SearchRec> out;
    dos::SearchRec rec;
    for (bool ok = dos::FindFirst(pattern, attr, rec); ok; ok = dos::FindNext(rec)) {
      if (!with_dots && (rec.name == "." || rec.name == "..")) continue;
      out.push_back(rec);
      if (out.size() > 10000) break;
    }
    return out;
  }
  static std::vector<std::string> Names(const std::string& pattern, uint8_t attr, bool with_dots = false) {
    std::vector<std::string> out;
    for (const auto& r : Find(pattern, attr, with_dots)) out.push_back(r.name);
    return out;
  }
  // The DOS path of a directory of the test, as the machine shows it.
  std::string DosDir(const fs::path& p) { return machine_->dos.DosPath(p.string()); }

  DosTestHost host_;
  fs::path root_;
  std::unique_ptr<pc::Machine> machine_;
};

TEST_F(DosView, ShortNamesAreUpperCasedAndOpenInAnyCase) {
  Put(root_ / "photo.ge5", "lower");
  Put(root_ / "Mixed.Sr5", "mixed");
  Put(root_ / "UPPER.PCX", "upper");
  Put(root_ / "noext", "bare");
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{"MIXED.SR5", "NOEXT", "PHOTO.GE5", "UPPER.PCX"}));
  for (const char* name : {"PHOTO.GE5", "photo.ge5", "Photo.Ge5", "C:PHOTO.GE5"}) EXPECT_EQ(DosRead(name), "lower") << name;
  EXPECT_EQ(DosRead("mixed.sr5"), "mixed");
  EXPECT_EQ(DosRead("upper.pcx"), "upper");
  EXPECT_EQ(DosRead("NOEXT"), "bare");
  EXPECT_EQ(DosRead(DosDir(root_) + "\\PHOTO.GE5"), "lower");
  EXPECT_EQ(DosRead("PHOTO.GE"), "<none>");
  EXPECT_EQ(DosRead("D:PHOTO.GE5"), "<none>");

  // A file written by the program gets the upper-case name it was given;
  // creating a name that exists in another case empties that file instead.
  dos::Handle h = dos::Create("new.ge5");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::Write(h, "abc", 3), 3);
  EXPECT_TRUE(dos::Close(h));
  EXPECT_EQ(Get(root_ / "NEW.GE5"), "abc");
  h = dos::Create("PHOTO.GE5");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::Write(h, "new", 3), 3);
  EXPECT_TRUE(dos::Close(h));
  EXPECT_EQ(Get(root_ / "photo.ge5"), "new");
  EXPECT_FALSE(fs::exists(root_ / "PHOTO.GE5") && !fs::equivalent(root_ / "PHOTO.GE5", root_ / "photo.ge5"));
  // As DOS did, a base longer than 8 characters is cut.
  h = dos::Create("ABCDEFGHI.GE5");
  ASSERT_GE(h, 0);
  EXPECT_TRUE(dos::Close(h));
  EXPECT_TRUE(fs::exists(root_ / "ABCDEFGH.GE5"));
  for (const char* bad : {"A*B.GE5", "A B.GE5", "A.B.C", ".GE5", "", "X:\\A.GE5"}) EXPECT_LT(dos::Create(bad), 0) << bad;
}

TEST_F(DosView, LongCollidingAndInvalidNamesGetAliasesThatResolveBack) {
  const std::vector<std::string> host_names = {
      "a long name.ge5", "readme.txt", "README.TXT", "Readme.txt", "archive.tar.gz",
      "\xff\xfe.ge5",    "caf\xc3\xa9.pcx", ".profile", "name.", "verylongname", "verylongname2"};
  for (const std::string& n : host_names) Put(root_ / n, "content of " + n);
  const auto found = Find("*.*", 0x37);
  ASSERT_EQ(found.size(), host_names.size());

  // Every entry opens as the host file it stands for, each host file once.
  std::set<std::string> contents;
  for (const auto& r : found) {
    EXPECT_LE(r.name.size(), 12u) << r.name;
    EXPECT_EQ(r.name, [&] { std::string u = r.name; for (char& c : u) c = static_cast<char>(toupper(c)); return u; }());
    contents.insert(DosRead(r.name));
  }
  std::set<std::string> expected;
  for (const std::string& n : host_names) expected.insert("content of " + n);
  EXPECT_EQ(contents, expected);

  // The all-capital spelling keeps the plain name; its case variants and
  // the long names follow in the byte order of their host names.
  EXPECT_EQ(DosRead("README.TXT"), "content of README.TXT");
  EXPECT_EQ(DosRead("README~1.TXT"), "content of Readme.txt");
  EXPECT_EQ(DosRead("README~2.TXT"), "content of readme.txt");
  EXPECT_EQ(DosRead("ALONGN~1.GE5"), "content of a long name.ge5");
  EXPECT_EQ(DosRead("ARCHIV~1.GZ"), "content of archive.tar.gz");
  EXPECT_EQ(DosRead("VERYLO~1"), "content of verylongname");
  EXPECT_EQ(DosRead("VERYLO~2"), "content of verylongname2");
  EXPECT_EQ(DosRead("CAF_~1.PCX"), "content of caf\xc3\xa9.pcx");
  EXPECT_EQ(DosRead("__~1.GE5"), "content of \xff\xfe.ge5");
  EXPECT_EQ(DosRead("PROFIL~1"), "content of .profile");

  // The same listing again gives the same names (stable aliases), and an
  // alias can be renamed to a short name that then resolves to the file.
  EXPECT_EQ(Names("*.*", 0x37).size(), found.size());
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(Find("*.*", 0x37)[i].name, found[i].name);
  EXPECT_TRUE(dos::Rename("ALONGN~1.GE5", "SHORT.GE5"));
  EXPECT_EQ(Get(root_ / "SHORT.GE5"), "content of a long name.ge5");
  EXPECT_FALSE(fs::exists(root_ / "a long name.ge5"));
}

TEST_F(DosView, AnAliasOnceShownIsKeptWhileItsFileLasts) {
  Put(root_ / "long name one.txt", "one");
  EXPECT_EQ(Names("*.*", 0x37), std::vector<std::string>{"LONGNA~1.TXT"});
  const std::string path = DosDir(root_) + "\\LONGNA~1.TXT";
  // A name that sorts before it arrives: the alias the program has seen,
  // and a path built from it, still mean the same file.
  Put(root_ / "long name another.txt", "another");
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{"LONGNA~1.TXT", "LONGNA~2.TXT"}));
  EXPECT_EQ(DosRead(path), "one");
  EXPECT_EQ(DosRead("LONGNA~2.TXT"), "another");
  // A machine that has seen nothing gives them in byte order.
  Start(root_);
  EXPECT_EQ(DosRead("LONGNA~1.TXT"), "another");
  EXPECT_EQ(DosRead("LONGNA~2.TXT"), "one");
}

TEST_F(DosView, SearchHonoursTheAttributeMaskAndPattern) {
  Put(root_ / "A.GE5", "x");
  Put(root_ / "B.SR5", "yy");
  Put(root_ / ".hidden", "h");
  fs::create_directory(root_ / "SUB");
  ASSERT_EQ(mkfifo((root_ / "PIPE").c_str(), 0600), 0);
  EXPECT_EQ(Names("*.*", 0), (std::vector<std::string>{"A.GE5", "B.SR5"}));
  EXPECT_EQ(Names("*.*", dos::kDirectory), (std::vector<std::string>{"A.GE5", "B.SR5", "SUB"}));
  EXPECT_EQ(Names("*.*", dos::kHidden), (std::vector<std::string>{"A.GE5", "B.SR5", "HIDDEN~1"}));
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{"A.GE5", "B.SR5", "HIDDEN~1", "PIPE", "SUB"}));
  EXPECT_EQ(Names("*.GE5", 0x37), (std::vector<std::string>{"A.GE5"}));
  EXPECT_EQ(Names("?.SR5", 0x37), (std::vector<std::string>{"B.SR5"}));
  EXPECT_EQ(Names("*", 0x37), (std::vector<std::string>{"HIDDEN~1", "PIPE", "SUB"}));  // no extension
  EXPECT_TRUE(Names("*.*", dos::kVolume).empty());  // no volume label
  EXPECT_TRUE(Names("*.BMP", 0x37).empty());

  const auto sub = Find("SUB", dos::kDirectory);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].attr & dos::kDirectory, dos::kDirectory);
  const auto b = Find("B.SR5", 0);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].size, 2u);
  EXPECT_EQ(b[0].attr & (dos::kDirectory | dos::kHidden | dos::kSystem), 0);

  // A pipe is listed but never opened: opening it must not block.
  EXPECT_EQ(DosRead("PIPE"), "<none>");

  uint8_t attr = 0;
  EXPECT_TRUE(dos::GetAttributes("A.GE5", attr));
  EXPECT_EQ(attr & dos::kDirectory, 0);
  EXPECT_TRUE(dos::GetAttributes("sub", attr));
  EXPECT_EQ(attr, dos::kDirectory);
  EXPECT_TRUE(dos::GetAttributes("C:\\", attr));
  EXPECT_FALSE(dos::GetAttributes("*.GE5", attr));
  EXPECT_FALSE(dos::GetAttributes("A.GE?", attr));
  EXPECT_FALSE(dos::GetAttributes("MISSING.GE5", attr));
  EXPECT_FALSE(dos::GetAttributes("SUB\\MISSING", attr));
}

TEST_F(DosView, DatesAndSizesComeFromTheHost) {
  Put(root_ / "OLD.GE5", std::string(2048, 'x'));
  struct tm tm {};
  tm.tm_year = 2021 - 1900;
  tm.tm_mon = 6;  // July
  tm.tm_mday = 14;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  tm.tm_isdst = -1;
  const time_t t = mktime(&tm);
  const fs::file_time_type ft = fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(t));
  fs::last_write_time(root_ / "OLD.GE5", ft);
  const auto r = Find("OLD.GE5", 0);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size, 2048u);
  EXPECT_EQ(r[0].date, ((2021 - 1980) << 9) | (7 << 5) | 14);
  EXPECT_EQ(r[0].time, (13 << 11) | (45 << 5) | 15);
}

TEST_F(DosView, SearchesCarryTheWholeSizeAndHandlesCapIt) {
  Put(root_ / "HUGE.BIN", "");
  std::error_code ec;
  fs::resize_file(root_ / "HUGE.BIN", 5ull << 30, ec);  // sparse: no real space taken
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  const auto r = Find("HUGE.BIN", 0);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size, 5ull << 30);
  const dos::Handle h = dos::Open("HUGE.BIN", dos::OpenMode::Read);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::FileSize(h), INT32_MAX);
  EXPECT_TRUE(dos::Close(h));
}

TEST_F(DosView, DotEntriesInSubdirectoriesOnly) {
  fs::create_directories(root_ / "PICS" / "INNER");
  Put(root_ / "PICS" / "A.GE5", "a");
  ASSERT_TRUE(dos::ChangeDir("PICS"));
  EXPECT_EQ(Names("*.*", 0x37, true), (std::vector<std::string>{".", "..", "A.GE5", "INNER"}));
  EXPECT_EQ(Names("*.*", 0, true), (std::vector<std::string>{"A.GE5"}));
  EXPECT_EQ(Names("*.GE5", 0x37, true), (std::vector<std::string>{"A.GE5"}));
  const auto dots = Find("*.*", dos::kDirectory, true);
  EXPECT_EQ(dots[0].attr, dos::kDirectory);
  EXPECT_EQ(dots[1].attr, dos::kDirectory);
  EXPECT_TRUE(dos::ChangeDir(".."));
  ASSERT_TRUE(dos::ChangeDir("C:\\"));
  for (const std::string& n : Names("*.*", 0x37, true)) {
    EXPECT_NE(n, ".");
    EXPECT_NE(n, "..");
  }
}

TEST_F(DosView, ChangeDirAndCurrentDirAsDosPaths) {
  fs::create_directories(root_ / "pics" / "my pictures");
  const std::string top = DosDir(root_);
  ASSERT_EQ(top.rfind("C:\\", 0), 0u) << top;
  EXPECT_EQ(dos::CurrentDir(), top);
  EXPECT_EQ(dos::CurrentDir(3), top);  // C: by number
  EXPECT_EQ(dos::CurrentDir(4), "");   // no D:

  ASSERT_TRUE(dos::ChangeDir("PICS"));
  EXPECT_EQ(dos::CurrentDir(), top + "\\PICS");
  ASSERT_TRUE(dos::ChangeDir("MYPICT~1"));
  EXPECT_EQ(dos::CurrentDir(), top + "\\PICS\\MYPICT~1");
  EXPECT_EQ(machine_->dos.HostCurrentDir(), (root_ / "pics" / "my pictures").string());
  ASSERT_TRUE(dos::ChangeDir("..\\.."));
  EXPECT_EQ(dos::CurrentDir(), top);
  ASSERT_TRUE(dos::ChangeDir(top + "\\PICS"));
  EXPECT_EQ(dos::CurrentDir(), top + "\\PICS");
  ASSERT_TRUE(dos::ChangeDir("C:."));  // the file window's drive entry
  EXPECT_EQ(dos::CurrentDir(), top + "\\PICS");
  ASSERT_TRUE(dos::ChangeDir("\\"));
  EXPECT_EQ(dos::CurrentDir(), "C:\\");
  ASSERT_TRUE(dos::ChangeDir(".."));  // the root has no parent: stays
  EXPECT_EQ(dos::CurrentDir(), "C:\\");

  // A second machine in the same process keeps a current directory of its own.
  pc::MachineConfig config;
  config.working_dir = (root_ / "pics").string();
  DosTestHost other_host;
  pc::Machine other(config, &other_host);
  EXPECT_EQ(other.dos.CurrentDir(), top + "\\PICS");
  EXPECT_EQ(dos::CurrentDir(), "C:\\");
}

// A name is looked up without listing every entry: among its case variants
// the first in byte order that can be reached owns it, and that follows the
// host as directories and files come and go between two lookups.
TEST_F(DosView, CaseVariantsDecideTheOwnerAsTheHostChanges) {
  fs::create_directories(root_ / "pics");
  Put(root_ / "pics" / "photo.ge5", "one");
  const std::string top = DosDir(root_);
  EXPECT_EQ(DosDir(root_ / "pics"), top + "\\PICS");
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "one");
  EXPECT_EQ(DosRead(top + "\\pics\\photo.ge5"), "one");

  // A variant that sorts first arrives: it takes the name, the other one
  // an alias.
  fs::create_directories(root_ / "Pics");
  Put(root_ / "Pics" / "photo.ge5", "two");
  EXPECT_EQ(DosDir(root_ / "Pics"), top + "\\PICS");
  EXPECT_EQ(DosDir(root_ / "pics"), top + "\\PICS~1");
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "two");
  EXPECT_EQ(DosRead("PICS~1\\PHOTO.GE5"), "one");
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{"PICS", "PICS~1"}));

  // One spelt in capitals that leads nowhere counts as missing.
  std::error_code ec;
  fs::create_symlink(root_ / "NOWHERE", root_ / "PICS", ec);
  if (!ec) {
    EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "two");
    EXPECT_EQ(DosDir(root_ / "Pics"), top + "\\PICS");
  }

  // The owner goes: the next variant has the name again, at once.
  fs::remove_all(root_ / "Pics");
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "one");
  EXPECT_EQ(DosDir(root_ / "pics"), top + "\\PICS");
  ASSERT_TRUE(dos::ChangeDir("PICS"));
  EXPECT_EQ(machine_->dos.HostCurrentDir(), (root_ / "pics").string());

  // The same for files: a variant that sorts first takes the name, and
  // when it goes the file beside it is found again.
  Put(root_ / "pics" / "Photo.ge5", "three");
  EXPECT_EQ(DosRead("PHOTO.GE5"), "three");
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{"PHOTO.GE5", "PHOTO~1.GE5"}));
  fs::remove(root_ / "pics" / "Photo.ge5");
  EXPECT_EQ(DosRead("PHOTO.GE5"), "one");
  EXPECT_EQ(DosRead("OTHER.GE5"), "<none>");
  Put(root_ / "pics" / "other.GE5", "four");
  EXPECT_EQ(DosRead("OTHER.GE5"), "four");
}

// The names of a directory that has stood unchanged for a while are read
// once and kept; any entry made or removed there afterwards is seen at the
// next lookup all the same.
TEST_F(DosView, KeptNamesOfADirectoryFollowItsChanges) {
  fs::create_directories(root_ / "pics");
  Put(root_ / "pics" / "photo.ge5", "one");
  // Until both directories have stood for a few seconds, as one the user
  // keeps pictures in has.
  auto changed = [](const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? std::max(st.st_ctim.tv_sec, st.st_mtim.tv_sec) : time(nullptr);
  };
  const time_t settled = std::max(changed(root_), changed(root_ / "pics")) + 4;
  while (time(nullptr) <= settled) usleep(100000);

  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "one");  // read and kept
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "one");  // from what was kept
  // A directory that sorts first arrives beside it, and a file in it.
  fs::create_directories(root_ / "Pics");
  Put(root_ / "Pics" / "photo.ge5", "two");
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "two");
  EXPECT_EQ(DosRead("PICS~1\\PHOTO.GE5"), "one");
  // A file that sorts first arrives in the directory kept so far.
  Put(root_ / "pics" / "Photo.ge5", "three");
  EXPECT_EQ(DosRead("PICS~1\\PHOTO.GE5"), "three");
  fs::remove(root_ / "pics" / "Photo.ge5");
  EXPECT_EQ(DosRead("PICS~1\\PHOTO.GE5"), "one");
  fs::remove_all(root_ / "Pics");
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "one");
  EXPECT_EQ(DosDir(root_ / "pics"), DosDir(root_) + "\\PICS");
  // A file renamed away and back under another case.
  fs::rename(root_ / "pics" / "photo.ge5", root_ / "pics" / "pHoto.ge5");
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "one");
  fs::rename(root_ / "pics" / "pHoto.ge5", root_ / "pics" / "gone.ge5");
  EXPECT_EQ(DosRead("PICS\\PHOTO.GE5"), "<none>");
  EXPECT_EQ(DosRead("PICS\\GONE.GE5"), "one");
}

// A drive whose root is a host directory (the web page's drive C:): paths
// are shown from that directory, and nothing above it can be reached, not
// by "..", not by an absolute path, not through a link.
TEST_F(DosView, DriveRootedInAHostDirectory) {
  const fs::path drive = root_ / "DRIVE";
  fs::create_directories(drive / "PIQ");
  fs::create_directories(root_ / "OUTSIDE");
  Put(drive / "PIQ" / "A.GE5", "inside");
  Put(root_ / "OUTSIDE" / "B.GE5", "outside");
  std::error_code ec;
  fs::create_directory_symlink(root_ / "OUTSIDE", drive / "LEAVE", ec);
  pc::MachineConfig config;
  config.drive_root = drive.string();
  config.program_path = (drive / "PIQ" / "PIQ.EXE").string();
  Start(drive / "PIQ", config);

  EXPECT_EQ(dos::CurrentDir(), "C:\\PIQ");
  EXPECT_EQ(dos::ProgramPath(), "C:\\PIQ\\PIQ.EXE");
  EXPECT_EQ(DosRead("A.GE5"), "inside");
  EXPECT_EQ(DosRead("C:\\PIQ\\A.GE5"), "inside");
  EXPECT_EQ(machine_->dos.HostPath("\\PIQ\\NEW.GE5"), (drive / "PIQ" / "NEW.GE5").string());
  EXPECT_EQ(DosDir(root_ / "OUTSIDE"), "");  // off the drive: no DOS name
  ASSERT_TRUE(dos::ChangeDir("..\\..\\.."));
  EXPECT_EQ(dos::CurrentDir(), "C:\\");
  EXPECT_EQ(machine_->dos.HostCurrentDir(), drive.string());
  EXPECT_EQ(DosRead("..\\OUTSIDE\\B.GE5"), "<none>");
  for (const std::string& n : Names("*.*", 0x37, true)) EXPECT_NE(n, "..");
  if (!ec) {
    EXPECT_FALSE(dos::ChangeDir("LEAVE"));
    EXPECT_EQ(dos::CurrentDir(), "C:\\");
  }

  // A working directory off the drive starts at its root.
  config.working_dir = (root_ / "OUTSIDE").string();
  DosTestHost other_host;
  pc::Machine other(config, &other_host);
  EXPECT_EQ(other.dos.CurrentDir(), "C:\\");
}

TEST_F(DosView, MissingAndVanishedDirectories) {
  fs::create_directories(root_ / "GONE");
  Put(root_ / "FILE.GE5", "f");
  const std::string top = DosDir(root_);
  EXPECT_FALSE(dos::ChangeDir("NOPE"));
  EXPECT_FALSE(dos::ChangeDir("FILE.GE5"));
  EXPECT_FALSE(dos::ChangeDir("NOPE\\DEEPER"));
  EXPECT_FALSE(dos::ChangeDir(""));
  EXPECT_FALSE(dos::ChangeDir("D:."));
  EXPECT_EQ(dos::CurrentDir(), top);
  dos::SearchRec rec;
  EXPECT_FALSE(dos::FindFirst("NOPE\\*.*", 0x37, rec));
  EXPECT_EQ(DosRead("NOPE\\FILE.GE5"), "<none>");

  // The current directory is removed under the program's feet.
  ASSERT_TRUE(dos::ChangeDir("GONE"));
  fs::remove(root_ / "GONE");
  EXPECT_FALSE(dos::FindFirst("*.*", 0x37, rec));
  EXPECT_LT(dos::Create("NEW.GE5"), 0);
  EXPECT_EQ(dos::CurrentDir(), top + "\\GONE");
  EXPECT_TRUE(dos::ChangeDir(".."));
  EXPECT_EQ(dos::CurrentDir(), top);

  // A working directory that does not exist falls back to the process's.
  Start(root_ / "NOT-THERE");
  EXPECT_EQ(machine_->dos.HostCurrentDir(), fs::current_path().string());
}

TEST_F(DosView, UnreadableDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directories(root_ / "LOCKED");
  fs::permissions(root_ / "LOCKED", fs::perms::none);
  dos::SearchRec rec;
  EXPECT_FALSE(dos::FindFirst("LOCKED\\*.*", 0x37, rec));
  EXPECT_FALSE(dos::ChangeDir("LOCKED"));
  fs::permissions(root_ / "LOCKED", fs::perms::owner_all);
}

TEST_F(DosView, LoopingLinksCountAsMissing) {
  fs::create_directories(root_ / "REAL");
  Put(root_ / "REAL" / "A.GE5", "a");
  fs::create_symlink("LOOP", root_ / "LOOP");
  fs::create_symlink("PING", root_ / "PONG");
  fs::create_symlink("PONG", root_ / "PING");
  fs::create_symlink("NOWHERE", root_ / "DANGLING");
  fs::create_directory_symlink("REAL", root_ / "LINKED");
  fs::create_directory_symlink(".", root_ / "SELF");
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{"LINKED", "REAL", "SELF"}));
  uint8_t attr = 0;
  for (const char* name : {"LOOP", "PING", "PONG", "DANGLING"}) {
    // Not listed and never opened, but the name is taken: a rename never
    // puts a file in the link's place.
    attr = 0;
    EXPECT_TRUE(dos::GetAttributes(name, attr)) << name;
    EXPECT_EQ(attr, dos::kSystem) << name;
    Put(root_ / "NEW.TMP", "n");
    EXPECT_FALSE(dos::Rename("NEW.TMP", name)) << name;
    EXPECT_TRUE(fs::is_symlink(root_ / name)) << name;
    EXPECT_EQ(Get(root_ / "NEW.TMP"), "n");
    EXPECT_EQ(DosRead(name), "<none>") << name;
    EXPECT_FALSE(dos::ChangeDir(name)) << name;
    EXPECT_FALSE(dos::Delete(name)) << name;
  }
  EXPECT_LT(dos::Create("DANGLING"), 0);  // never creates through a dangling link
  EXPECT_FALSE(fs::exists(root_ / "NOWHERE"));

  EXPECT_EQ(DosRead("LINKED\\A.GE5"), "a");
  // A link to its own directory can be entered again and again; the
  // machine's directory is the real one, so the path does not grow.
  const std::string top = DosDir(root_);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(dos::ChangeDir("SELF"));
  EXPECT_EQ(dos::CurrentDir(), top);
  // Spelt out as one path, the links are too many to follow: a defined
  // failure, not a hang.
  std::string deep = "SELF";
  for (int i = 0; i < 60; ++i) deep += "\\SELF";
  EXPECT_FALSE(dos::ChangeDir(deep));
  EXPECT_EQ(dos::CurrentDir(), top);
}

TEST_F(DosView, DriveProbingFindsOnlyC) {
  // Probing as a drive list is built: select each letter, keep the ones
  // that become current, then go back.
  const uint8_t before = dos::GetDrive();
  EXPECT_EQ(before, 2);
  std::string letters;
  for (uint8_t d = 0; d < 26; ++d) {
    dos::SetDriveMap(static_cast<uint8_t>(d + 1));
    dos::SelectDrive(d);
    if (dos::GetDrive() == d) letters += static_cast<char>('A' + d);
  }
  dos::SelectDrive(before);
  EXPECT_EQ(letters, "C");
  EXPECT_EQ(dos::GetDrive(), before);
  // Each listed letter followed by ":." can be made current.
  for (char l : letters) EXPECT_TRUE(dos::ChangeDir(std::string(1, l) + ":.")) << l;
  for (const char* missing : {"A:.", "B:.", "D:.", "Z:.", "A:\\"}) EXPECT_FALSE(dos::ChangeDir(missing)) << missing;
}

TEST_F(DosView, RenameReplacesAnExistingFile) {
  Put(root_ / "TEMP.TMP", "new picture");
  Put(root_ / "pic.ge5", "old picture");
  fs::create_directory(root_ / "ADIR");
  ASSERT_TRUE(dos::Rename("TEMP.TMP", "PIC.GE5"));
  EXPECT_EQ(Get(root_ / "pic.ge5"), "new picture");  // the host name is kept
  EXPECT_FALSE(fs::exists(root_ / "TEMP.TMP"));
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{"ADIR", "PIC.GE5"}));

  Put(root_ / "X.TMP", "x");
  EXPECT_FALSE(dos::Rename("X.TMP", "ADIR"));  // never over a directory
  EXPECT_FALSE(dos::Rename("MISSING", "Y.GE5"));
  EXPECT_FALSE(dos::Rename("X.TMP", "BAD*.GE5"));
  EXPECT_TRUE(dos::Rename("x.tmp", "X.TMP"));  // itself, in another spelling
  EXPECT_EQ(Get(root_ / "X.TMP"), "x");
  ASSERT_TRUE(dos::Rename("X.TMP", "ADIR\\MOVED.GE5"));
  EXPECT_EQ(Get(root_ / "ADIR" / "MOVED.GE5"), "x");

  EXPECT_TRUE(dos::Delete("ADIR\\moved.ge5"));
  EXPECT_FALSE(dos::Delete("ADIR\\MOVED.GE5"));
  EXPECT_FALSE(dos::Delete("ADIR"));
}

TEST_F(DosView, ReadOnlyFilesAreKept) {
  Put(root_ / "KEEP.GE5", "kept");
  Put(root_ / "T.TMP", "t");
  fs::permissions(root_ / "KEEP.GE5", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  uint8_t attr = 0;
  ASSERT_TRUE(dos::GetAttributes("KEEP.GE5", attr));
  EXPECT_EQ(attr & dos::kReadOnly, dos::kReadOnly);
  EXPECT_LT(dos::Create("KEEP.GE5"), 0);
  EXPECT_LT(dos::Open("KEEP.GE5", dos::OpenMode::Write), 0);
  EXPECT_LT(dos::Open("KEEP.GE5", dos::OpenMode::ReadWrite), 0);
  EXPECT_FALSE(dos::Delete("KEEP.GE5"));
  EXPECT_FALSE(dos::Rename("T.TMP", "KEEP.GE5"));
  EXPECT_EQ(DosRead("KEEP.GE5"), "kept");
  ASSERT_TRUE(dos::GetAttributes("T.TMP", attr));
  EXPECT_EQ(attr & dos::kReadOnly, 0);
}

TEST_F(DosView, FileHandles) {
  dos::Handle h = dos::Create("DATA.BIN");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::Write(h, "0123456789", 10), 10);
  EXPECT_EQ(dos::FileSize(h), 10);
  EXPECT_TRUE(dos::Seek(h, 4));
  char buf[16] = {};
  EXPECT_EQ(dos::Read(h, buf, 16), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(dos::Read(h, buf, 16), 0);
  EXPECT_TRUE(dos::Close(h));
  EXPECT_FALSE(dos::Close(h));  // already closed
  EXPECT_EQ(dos::Read(h, buf, 1), -1);
  EXPECT_EQ(dos::Write(h, buf, 1), -1);
  EXPECT_EQ(dos::FileSize(h), -1);
  EXPECT_FALSE(dos::Seek(h, 0));
  EXPECT_EQ(dos::Read(-1, buf, 1), -1);
  EXPECT_EQ(dos::Read(1000, buf, 1), -1);

  h = dos::Open("data.bin", dos::OpenMode::Read);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::Write(h, "x", 1), -1);  // read-only handle
  EXPECT_TRUE(dos::Close(h));
  EXPECT_LT(dos::Open("MISSING.BIN", dos::OpenMode::Read), 0);
  EXPECT_LT(dos::Open("MISSING.BIN", dos::OpenMode::Write), 0);  // Open never creates
  fs::create_directory(root_ / "SUB");
  EXPECT_LT(dos::Open("SUB", dos::OpenMode::Read), 0);
  EXPECT_LT(dos::Create("SUB"), 0);

  // Handles run out; closing one frees it again.
  std::vector<dos::Handle> handles;
  for (int i = 0; i < 100; ++i) {
    const dos::Handle k = dos::Open("DATA.BIN", dos::OpenMode::Read);
    if (k < 0) break;
    handles.push_back(k);
  }
  EXPECT_EQ(static_cast<int>(handles.size()), pc::DosHost::kMaxFiles);
  EXPECT_TRUE(dos::Close(handles.back()));
  EXPECT_GE(dos::Open("DATA.BIN", dos::OpenMode::Read), 0);
}

TEST_F(DosView, FullDiskShortensWritesAndFailsTheClose) {
  dos::Handle h;
  int32_t first, second;
  bool closed;
  {
    FullDisk full(1000);
    ASSERT_TRUE(full.Set());
    h = dos::Create("BIG.GE5");
    std::vector<char> data(1500, 'p');
    first = h >= 0 ? dos::Write(h, data.data(), 1500) : -2;
    second = h >= 0 ? dos::Write(h, data.data(), 10) : -2;
    closed = h >= 0 && dos::Close(h);
  }
  ASSERT_GE(h, 0);
  EXPECT_EQ(first, 1000);
  EXPECT_EQ(second, -1);
  EXPECT_FALSE(closed);
}

TEST_F(DosView, SearchSurvivesFilesChangingUnderIt) {
  Put(root_ / "A.GE5", "a");
  Put(root_ / "B.GE5", "b");
  dos::SearchRec rec;
  ASSERT_TRUE(dos::FindFirst("*.GE5", 0, rec));
  EXPECT_EQ(rec.name, "A.GE5");
  fs::remove(root_ / "B.GE5");  // gone before the program gets to it
  Put(root_ / "C.GE5", "c");
  ASSERT_TRUE(dos::FindNext(rec));
  EXPECT_EQ(rec.name, "B.GE5");  // as it was when the search began
  EXPECT_EQ(DosRead(rec.name), "<none>");
  EXPECT_FALSE(dos::FindNext(rec));
  EXPECT_FALSE(dos::FindNext(rec));  // and stays finished
  dos::SearchRec stale;
  stale.state = 123456;
  EXPECT_FALSE(dos::FindNext(stale));
  // Searches that are never finished do not pile up without bound.
  for (size_t i = 0; i < 3 * pc::DosHost::kMaxSearches; ++i) ASSERT_TRUE(dos::FindFirst("*.GE5", 0, rec));
}

TEST_F(DosView, ProcessTimeAndText) {
  Put(root_ / "piq", "program");
  pc::MachineConfig config;
  config.program_path = (root_ / "piq").string();
  config.params = {"/debug"};
  config.start_time_ms = 23u * 3600 * 1000 + 59 * 60 * 1000 + 59 * 1000;  // 23:59:59
  config.largest_free_block = 0x12345;
  Start(root_, config);
  EXPECT_EQ(dos::ProgramPath(), DosDir(root_) + "\\PIQ");
  EXPECT_EQ(dos::Params(), std::vector<std::string>{"/debug"});
  EXPECT_EQ(dos::LargestFreeBlock(), 0x12345u);

  uint8_t h = 0, mi = 0, s = 0, hs = 0;
  dos::GetTime(h, mi, s, hs);
  EXPECT_EQ(h * 10000 + mi * 100 + s, 235959);
  dos::Delay(1250);  // past midnight
  EXPECT_EQ(host_.delays, std::vector<uint32_t>{1250});
  EXPECT_EQ(machine_->now_ns(), 1250000000u);
  dos::GetTime(h, mi, s, hs);
  EXPECT_EQ(h * 10000 + mi * 100 + s, 0);
  EXPECT_EQ(hs, 25);

  dos::WriteText("Piq+\r\n");
  EXPECT_EQ(host_.text, "Piq+\r\n");

  // The honest figure of the host, up to 2 GB: a host with more must not
  // show the 32-bit count's all-ones, which reads as an error code.
  Start(root_);
  EXPECT_GT(dos::LargestFreeBlock(), 393216u) << "too little memory here for the program's own check";
  EXPECT_LE(dos::LargestFreeBlock(), 2u << 30);

  // A limit on the address space counts from what the process already
  // maps: in a child given room for 16 MB more, about that is shown.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const uint64_t mapped = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const struct rlimit limit = {mapped + (16u << 20), RLIM_INFINITY};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    const uint32_t shown = dos::LargestFreeBlock();
    _exit(shown <= (16u << 20) && shown > (12u << 20) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// An installed program: its pictures are shared read-only in a data
// directory that shows through in the user's own program directory.
TEST_F(DosView, DataDirectoryShowsThroughInTheProgramDirectory) {
  fs::create_directories(root_ / "STATE");
  fs::create_directories(root_ / "SHARE");
  Put(root_ / "SHARE" / "PIQMENU.PCX", "shared art");
  Put(root_ / "SHARE" / "PIQ.PCX", "shared title");
  Put(root_ / "SHARE" / "ONLY.TXT", "not in the program directory");
  Put(root_ / "STATE" / "PIQ.PCX", "own title");
  pc::MachineConfig config;
  config.program_path = (root_ / "STATE" / "PIQ.EXE").string();
  config.program_data_dir = (root_ / "SHARE").string();
  Start(root_, config);
  const std::string state = DosDir(root_ / "STATE") + "\\";
  EXPECT_EQ(DosRead(state + "PIQMENU.PCX"), "shared art");
  EXPECT_EQ(DosRead(state + "piqmenu.pcx"), "shared art");
  EXPECT_EQ(DosRead(state + "PIQ.PCX"), "own title");  // the user's own file wins
  uint8_t attr = 0;
  EXPECT_TRUE(dos::GetAttributes(state + "PIQMENU.PCX", attr));
  // Only reads look through; the log and every other write go to the
  // program directory, and the shared files stay as they are.
  EXPECT_LT(dos::Open(state + "PIQMENU.PCX", dos::OpenMode::ReadWrite), 0);
  const dos::Handle h = dos::Create(state + "PIQ_LOG.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::Write(h, "log", 3), 3);
  EXPECT_TRUE(dos::Close(h));
  EXPECT_TRUE(fs::exists(root_ / "STATE" / "PIQ_LOG.TXT"));
  EXPECT_FALSE(fs::exists(root_ / "SHARE" / "PIQ_LOG.TXT"));
  // Other directories see nothing of it.
  EXPECT_EQ(DosRead(DosDir(root_) + "\\PIQMENU.PCX"), "<none>");
}

}  // namespace
