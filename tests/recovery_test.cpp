// Unsaved pictures in a whole run of the program: the title's mark and the
// unsaved-work flag the machine's session carries, the pairs kept in the
// keep store as the pictures change, change back and move between slots,
// and an ending session that keeps the newest change and ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/undo_fixture.h"

namespace {

namespace fs = std::filesystem;

class RecoveryRun : public undo_test::UndoRun {
 protected:
  void TearDown() override {
    UndoRun::TearDown();
    if (!store_.empty()) testpc::RemoveTempDir(store_);
  }
  void UseStore() {
    store_ = testpc::MakeTempDir("piq-recovery");
    keep_dir_ = store_.string();
  }
  // With the strip open: a filled box of colour `colour` from (x, y), and
  // the strip open again.
  void Box(int colour, int x, int y) {
    Choose(2);
    PickColour(colour);
    Click(x, y);
    Click(x + 30, y + 20);
    Idle(5);
    OpenStrip();
  }
  // What the session says now, kept under name.
  void Note(const std::string& name) {
    Frame([this, name](pc::Machine& m) {
      notes_.push_back({name, m.session.Title() + (m.session.UnsavedWork() ? " / unsaved work" : "")});
    });
  }
  // The store's files now, kept under name.
  void Files(const std::string& name) {
    Frame([this, name](pc::Machine&) {
      std::string list;
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(store_))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
      notes_.push_back({name, list});
    });
  }
  // The colour number of pixel (x, y) in a kept .SR5.
  int Kept(const std::string& file, int x, int y) {
    std::ifstream in(store_ / file, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
    if (data.size() != 27143) return -1;
    const auto b = static_cast<uint8_t>(data[7 + 128 * y + x / 2]);
    return x % 2 == 0 ? b >> 4 : b & 15;
  }

  fs::path store_;
  std::vector<std::pair<std::string, std::string>> notes_;
};

using Notes = std::vector<std::pair<std::string, std::string>>;

TEST_F(RecoveryRun, TheTitleMarksThePictureShownWhileItIsUnsaved) {
  To(ParkX, ParkY, 4);
  Note("start");
  Box(9, 40, 40);
  Note("drawn");
  Key("alt+2");
  Note("other slot");
  Key("alt+1");
  Note("back");
  Key("ctrl+z");
  Note("undone");
  Key("ctrl+y");
  Note("redone");
  Run();
  EXPECT_EQ(notes_, (Notes{{"start", "Piq+"},
                           {"drawn", "Piq+ * / unsaved work"},
                           {"other slot", "Piq+ / unsaved work"},
                           {"back", "Piq+ * / unsaved work"},
                           {"undone", "Piq+"},
                           {"redone", "Piq+ * / unsaved work"}}));
}

TEST_F(RecoveryRun, PairsFollowThePicturesAndAnEndingSessionKeepsTheNewest) {
  UseStore();
  To(ParkX, ParkY, 4);
  Files("start");
  Box(9, 40, 40);
  Files("first box");
  Key("alt+2");
  Box(12, 100, 100);
  Idle(400);  // past the interval between writes
  Files("second slot");
  Key("ctrl+z");
  Files("second undone");
  Key("alt+1");
  Box(5, 150, 150);  // well within the interval: only the end keeps it
  Files("third box");
  Frame([](pc::Machine& m) { m.session.RequestEnd(); });
  Idle(5);
  Frame([](pc::Machine&) { ADD_FAILURE() << "the run went on after the session ended"; });
  Run();
  const std::string both = "PICTURE1.PL5 PICTURE1.SR5 PICTURE2.PL5 PICTURE2.SR5 PICTURES.INF";
  const std::string one = "PICTURE1.PL5 PICTURE1.SR5 PICTURES.INF";
  EXPECT_EQ(notes_, (Notes{{"start", ""},
                           {"first box", one},
                           {"second slot", both},
                           {"second undone", one},
                           {"third box", one}}));
  EXPECT_EQ(Kept("PICTURE1.SR5", 50, 50), 9);
  EXPECT_EQ(Kept("PICTURE1.SR5", 160, 160), 5);
  std::ifstream info(store_ / "PICTURES.INF");
  const std::string text((std::istreambuf_iterator<char>(info)), {});
  EXPECT_EQ(text, "SHOWN 1\r\nPICTURE 1 BANK 0\r\n");
}

}  // namespace
