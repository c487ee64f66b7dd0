// The test binary's main: every test runs with a fresh program state of its
// own, made before its fixture's SetUp and gone after its TearDown, so no
// test sees what another left behind, in any order.
#include <gtest/gtest.h>

#include <memory>

#include "shell/program_state.h"

namespace {

class FreshProgramState : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { state_ = std::make_unique<ProgramState>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { state_.reset(); }

 private:
  std::unique_ptr<ProgramState> state_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
  return RUN_ALL_TESTS();
}
