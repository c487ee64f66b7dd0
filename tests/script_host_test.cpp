// The headless host's turn-taking with the program, driven by calling the
// hooks the way the PC calls them from the program's waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unistd.h>
#include <sstream>
#include <string>

#include "frontends/common/cp437.h"
#include "frontends/common/png.h"
#include "frontends/common/script.h"
#include "frontends/common/script_host.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

namespace fs = std::filesystem;

class ScriptHostTest : public ::testing::Test {
 protected:
  void Load(const std::string& text) {
    front::Script script;
    std::string error;
    ASSERT_TRUE(front::ParseScript(text, script, error, dir_.string())) << error;
    host_ = std::make_unique<front::ScriptHost>(std::move(script), out_, err_);
    pc::MachineConfig config;
    config.working_dir = dir_.string();
    machine_ = testpc::MakeCurrentMachine(*host_, config);
  }
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("piq-script-host-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    testpc::DropMachine(machine_);
    fs::remove_all(dir_);
  }
  // Calls OnRetrace; true when the hook ended the run, status in *status.
  bool Retrace(int* status = nullptr) {
    return testpc::EndsRun([&] { host_->OnRetrace(*machine_); }, status);
  }
  bool KeyWait(int* status = nullptr) {
    return testpc::EndsRun([&] { host_->OnKeyWait(*machine_); }, status);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
  std::unique_ptr<front::ScriptHost> host_;
  std::unique_ptr<pc::Machine> machine_;
};

TEST_F(ScriptHostTest, CommandsWaitForTheNthRetrace) {
  Load("move 3 0\nframes 2\nmove 5 -1\npress left\nframes 1\nrelease left\n");
  host_->Begin(*machine_);
  EXPECT_EQ(machine_->mouse.PendingX(), 3);  // before the program runs
  EXPECT_FALSE(Retrace());
  EXPECT_EQ(machine_->mouse.PendingX(), 3);  // first of two frames: the script waits
  EXPECT_FALSE(Retrace());
  EXPECT_EQ(machine_->mouse.PendingX(), 8);
  EXPECT_EQ(machine_->mouse.PendingY(), -1);
  EXPECT_EQ(machine_->mouse.Buttons() & 1, 1);
  EXPECT_FALSE(Retrace());
  EXPECT_EQ(machine_->mouse.Buttons() & 1, 0);
  // The script is used up: the run ends at the program's next wait.
  int status = -1;
  EXPECT_TRUE(Retrace(&status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host_->retraces(), 4u);
}

TEST_F(ScriptHostTest, KeyWaitDropsTheRestOfTheFrames) {
  Load("frames 1000\nkey a\nframes 3\nkey b\n");
  host_->Begin(*machine_);
  EXPECT_FALSE(Retrace());
  EXPECT_FALSE(Retrace());
  EXPECT_TRUE(machine_->keyboard.Empty());
  EXPECT_FALSE(KeyWait());  // 998 frames dropped, the key goes in at once
  EXPECT_EQ(machine_->keyboard.Count(), 1u);
  // A key wait with the buffer still empty drops the next count as well.
  machine_->keyboard.Clear();
  EXPECT_FALSE(KeyWait());
  EXPECT_EQ(machine_->keyboard.Count(), 1u);
  int status = -1;
  EXPECT_TRUE(KeyWait(&status));
  EXPECT_EQ(status, 0);
}

TEST_F(ScriptHostTest, EmptyScriptEndsAtTheFirstWait) {
  Load("# nothing to do\n");
  host_->Begin(*machine_);
  EXPECT_TRUE(host_->finished());
  int status = -1;
  EXPECT_TRUE(KeyWait(&status));
  EXPECT_EQ(status, 0);
}

TEST_F(ScriptHostTest, ShotAndPageWritePngsOf256Squared) {
  Load("shot a.png\npage 3 ./b.png\nframes 1\n");
  host_->Begin(*machine_);
  for (const char* name : {"a.png", "b.png"}) {
    std::ifstream f(dir_ / name, std::ios::binary);
    ASSERT_TRUE(f) << name;
    std::string head(26, '\0');
    f.read(head.data(), 26);
    ASSERT_EQ(head.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    auto be32 = [&](int at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(head[at]) << 24 | static_cast<uint8_t>(head[at + 1]) << 16 |
                                   static_cast<uint8_t>(head[at + 2]) << 8 | static_cast<uint8_t>(head[at + 3]));
    };
    EXPECT_EQ(be32(16), 256u);
    EXPECT_EQ(be32(20), 256u);
    EXPECT_EQ(head[24], 8);  // bits per channel
    EXPECT_EQ(head[25], 2);  // RGB
  }
}

TEST_F(ScriptHostTest, UnwritableShotEndsTheRunNamingTheLine) {
  Load("\n\nshot no/such/dir/a.png\n");
  int status = -1;
  testpc::EndsRun([&] { host_->Begin(*machine_); }, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err_.str().find("line 3"), std::string::npos) << err_.str();
}

TEST_F(ScriptHostTest, TextIsWrittenAsUtf8Lines) {
  Load("");
  host_->OnText(*machine_, "Piq+ version 0.9\xE1 - x\r\n\xC4\xB3\x01\a\r\n");
  EXPECT_EQ(out_.str(), "Piq+ version 0.9\xC3\x9F - x\n\xE2\x94\x80\xE2\x94\x82\xE2\x98\xBA\n");
}

TEST(Cp437, EveryByteHasAGlyph) {
  EXPECT_EQ(front::Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(front::Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(front::Cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(front::Cp437ToUnicode(0xFF), U'\u00A0');
  EXPECT_EQ(front::Cp437ToUnicode(0x80), U'\u00C7');
  EXPECT_EQ(front::Cp437ToUnicode(0xB0), U'\u2591');
  // No two bytes show the same glyph (00h and 20h both show a blank).
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) EXPECT_TRUE(seen.insert(front::Cp437ToUnicode(static_cast<uint8_t>(b))).second) << b;
}

}  // namespace
