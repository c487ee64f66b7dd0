// The machine's keep store: plain names only, whole files put in place
// safely, temporaries never listed, setting aside, a store that cannot be
// written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keep_store.h"
#include "temp_dirs.h"

namespace {

namespace fs = std::filesystem;

// Checks the keep store against real directories: the fixture gives each test a temporary folder
// and removes it afterwards, and the tests build a store over it. What the store reports is
// compared with what the host file system holds, so a wrong listing cannot hide a wrong file. The
// name check needs no folder, and the last test gives the store an empty path instead.
class KeepStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testpc::MakeTempDir("piq-keep"); }
  void TearDown() override { testpc::RemoveTempDir(dir_); }
  // Reads the host file directly, past the store, and in binary so that every byte counts.
  std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// The limits are eight characters, a dot and three more: ABCDEFGH.XYZ passes, while nine before
// the dot or four after it fail. Lower case fails too, though listing accepts such files on disk.
TEST(KeepStoreNames, OnlyPlainDosNames) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"PICTURE1.SR5", true}, {"A", true},          {"ABCDEFGH.XYZ", true}, {"X_1-2.TX", true},
      {"", false},            {".SR5", false},      {"ABCDEFGHI.SR5", false}, {"A.SR55", false},
      {"A.B.C", false},       {"picture1.sr5", false}, {"../A.SR5", false},  {"A/B", false},
      {"A B", false},         {".KEEP-X", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::KeepStore::ValidName(c.name), c.valid) << c.name;
}

TEST_F(KeepStoreTest, WritesReadsListsAndRemoves) {
  pc::KeepStore store(dir_.string());
  ASSERT_TRUE(store.Available());
  EXPECT_TRUE(store.List().empty());
  const std::string a = "first", b = "second, longer";
  // B goes in before A, so the listing below shows sorted names and not the order of writing.
  EXPECT_TRUE(store.Write("B.PL5", b.data(), static_cast<uint32_t>(b.size())));
  EXPECT_TRUE(store.Write("A.SR5", a.data(), static_cast<uint32_t>(a.size())));
  EXPECT_FALSE(store.Write("../ESCAPE", a.data(), 1));
  EXPECT_EQ(store.List(), (std::vector<std::string>{"A.SR5", "B.PL5"}));
  // A rewrite replaces the whole file, longer or shorter.
  EXPECT_TRUE(store.Write("B.PL5", a.data(), static_cast<uint32_t>(a.size())));
  EXPECT_EQ(Text(dir_ / "B.PL5"), a);
  // The mask leaves only the nine permission bits, which must be exactly read and write for the
  // owner.
  EXPECT_EQ(fs::status(dir_ / "B.PL5").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  char buffer[64] = {};
  // Read returns the bytes delivered: 5 for the whole file, 2 when the buffer holds only 2, and -1
  // for a missing file, which keeps it distinct from an empty one.
  EXPECT_EQ(store.Read("A.SR5", buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), a);
  EXPECT_EQ(store.Read("A.SR5", buffer, 2), 2);
  EXPECT_EQ(store.Read("NONE", buffer, sizeof buffer), -1);
  EXPECT_TRUE(store.Remove("A.SR5"));
  EXPECT_TRUE(store.Remove("A.SR5"));  // gone already
  EXPECT_EQ(store.List(), std::vector<std::string>{"B.PL5"});
  // Nothing but the kept file is left behind: no temporary.
  size_t entries = 0;
  // Goes through the directory itself, because List would not show a leftover temporary.
  for (const auto& e : fs::directory_iterator(dir_)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u);
}

TEST_F(KeepStoreTest, ListsNeitherTemporariesNorFoldersNorOtherNames) {
  std::ofstream(dir_ / ".keep-ABCDE.tmp") << "half";
  std::ofstream(dir_ / "a long name.png") << "x";
  std::ofstream(dir_ / "lower.sr5") << "x";
  fs::create_directory(dir_ / "FOLDER");
  pc::KeepStore store(dir_.string());
  // A file of another case is found under its upper-case name.
  EXPECT_EQ(store.List(), std::vector<std::string>{"LOWER.SR5"});
  char c = 0;
  EXPECT_EQ(store.Read("LOWER.SR5", &c, 1), 1);
}

TEST_F(KeepStoreTest, SetAsideMovesEveryFileIntoAFolderOfItsOwn) {
  pc::KeepStore store(dir_.string());
  // Each file holds its own name, five characters without the terminating zero.
  for (const char* name : {"A.SR5", "A.PL5"}) ASSERT_TRUE(store.Write(name, name, 5));
  ASSERT_TRUE(store.SetAside());
  EXPECT_TRUE(store.List().empty());
  // Kept as a path of its own, since the next SetAside changes what LastAside returns.
  const fs::path first = store.LastAside();
  EXPECT_EQ(first.parent_path(), dir_ / "set-aside");
  EXPECT_EQ(Text(first / "A.SR5"), std::string("A.SR5", 5));
  EXPECT_TRUE(fs::exists(first / "A.PL5"));
  // A second set aside within the same second takes a folder of its own.
  ASSERT_TRUE(store.Write("A.SR5", "again", 5));
  ASSERT_TRUE(store.SetAside());
  EXPECT_NE(store.LastAside(), first.string());
  EXPECT_EQ(Text(fs::path(store.LastAside()) / "A.SR5"), "again");
  EXPECT_EQ(Text(first / "A.SR5"), std::string("A.SR5", 5));
}

TEST_F(KeepStoreTest, AStoreThatCannotBeWrittenWarnsOnceAndRefuses) {
  // This subfolder is never created, so both writes fail.
  pc::KeepStore store((dir_ / "gone").string());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Write("A.SR5", "x", 1));
  EXPECT_FALSE(store.Write("B.SR5", "x", 1));
  const std::string err = testing::internal::GetCapturedStderr();
  // One newline means one warning for two refused writes, and it names the first file.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("cannot keep A.SR5"), std::string::npos) << err;
  EXPECT_TRUE(store.List().empty());
}

TEST(KeepStoreNone, WithoutADirectoryNothingIsKept) {
  pc::KeepStore store("");
  EXPECT_FALSE(store.Available());
  EXPECT_FALSE(store.Write("A.SR5", "x", 1));
  EXPECT_TRUE(store.List().empty());
  // With nothing to move, setting aside still counts as success, unlike Write.
  EXPECT_TRUE(store.SetAside());
}

}  // namespace
