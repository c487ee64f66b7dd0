// The window front end's pieces that need no window: the host settings from
// the environment with their warnings, and the hold that makes every click a
// click the program sees.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frontends/common/button_hold.h"
#include "frontends/common/close_request.h"
#include "frontends/common/window_settings.h"
#include "platform/bus.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace front {
namespace {

TEST(WindowSettings, BadValuesKeepTheDefaultAndSayWhatIsUsed) {
  const struct {
    std::map<std::string, std::string> env;
    int scale;
    bool fullscreen;
    int num, den;
    std::vector<std::string> warnings;
  } cases[] = {
      {{}, 3, false, 1, 1, {}},
      {{{"PIQ_SCALE", "5"}, {"PIQ_FULLSCREEN", "1"}, {"PIQ_ASPECT", "4:3"}}, 5, true, 4, 3, {}},
      {{{"PIQ_SCALE", ""}, {"PIQ_ASPECT", ""}}, 3, false, 1, 1, {}},  // empty is unset
      {{{"PIQ_SCALE", "abc"}}, 3, false, 1, 1,
       {"piq: PIQ_SCALE=abc is not a whole number from 1 to 16; using the largest scale the display holds"}},
      {{{"PIQ_SCALE", "0"}}, 3, false, 1, 1, {"piq: PIQ_SCALE=0 is not a whole number from 1 to 16; using the largest scale the display holds"}},
      {{{"PIQ_SCALE", "20"}}, 3, false, 1, 1, {"piq: PIQ_SCALE=20 is not a whole number from 1 to 16; using the largest scale the display holds"}},
      {{{"PIQ_SCALE", "2x"}}, 3, false, 1, 1, {"piq: PIQ_SCALE=2x is not a whole number from 1 to 16; using the largest scale the display holds"}},
      {{{"PIQ_SCALE", "99999999999999999999"}}, 3, false, 1, 1,
       {"piq: PIQ_SCALE=99999999999999999999 is not a whole number from 1 to 16; using the largest scale the display holds"}},
      {{{"PIQ_ASPECT", "wide"}}, 3, false, 1, 1, {"piq: PIQ_ASPECT=wide is not 1:1 or 4:3; using 1:1"}},
      {{{"PIQ_ASPECT", "4:0"}}, 3, false, 1, 1, {"piq: PIQ_ASPECT=4:0 is not 1:1 or 4:3; using 1:1"}},
      // Other ratios would open windows wider than the screen.
      {{{"PIQ_ASPECT", "16:9"}}, 3, false, 1, 1, {"piq: PIQ_ASPECT=16:9 is not 1:1 or 4:3; using 1:1"}},
      {{{"PIQ_ASPECT", "3:4"}}, 3, false, 1, 1, {"piq: PIQ_ASPECT=3:4 is not 1:1 or 4:3; using 1:1"}},
      {{{"PIQ_ASPECT", "8:6"}}, 3, false, 4, 3, {}},
      {{{"PIQ_ASPECT", "2:2"}}, 3, false, 1, 1, {}},
      {{{"PIQ_FULLSCREEN", "maybe"}}, 3, false, 1, 1, {"piq: PIQ_FULLSCREEN=maybe is not 0 or 1; using 0"}},
      // One line each, in a fixed order; control characters do not reach
      // the terminal and a long value is cut.
      {{{"PIQ_SCALE", "\x1b[2J"}, {"PIQ_ASPECT", std::string(50, '9')}}, 3, false, 1, 1,
       {"piq: PIQ_SCALE=?[2J is not a whole number from 1 to 16; using the largest scale the display holds",
        "piq: PIQ_ASPECT=" + std::string(40, '9') + "... is not 1:1 or 4:3; using 1:1"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    const WindowSettings s = ReadWindowSettings(
        [&](const char* name) -> const char* {
          const auto it = c.env.find(name);
          return it == c.env.end() ? nullptr : it->second.c_str();
        },
        warnings);
    const std::string what = c.env.empty() ? "(none)" : c.env.begin()->first + "=" + c.env.begin()->second;
    EXPECT_EQ(s.scale, c.scale) << what;
    EXPECT_EQ(s.fullscreen, c.fullscreen) << what;
    EXPECT_EQ(s.aspect.num, c.num) << what;
    EXPECT_EQ(s.aspect.den, c.den) << what;
    EXPECT_EQ(warnings, c.warnings) << what;
    // Only a usable PIQ_SCALE fixes the scale; otherwise the display decides.
    const auto given = c.env.find("PIQ_SCALE");
    EXPECT_EQ(s.scale_given, given != c.env.end() && c.warnings.empty() && !given->second.empty()) << what;
  }
}

TEST(WindowSettings, TheDefaultScaleIsTheLargestWindowTheDisplayHolds) {
  const struct {
    int w, h;
    Borders b;
    Aspect aspect;
    int scale;
  } cases[] = {
      {1366, 768, {32, 0, 0, 0}, {1, 1}, 2},     // a laptop: 768 + a title bar is too high
      {1366, 738, {0, 0, 0, 0}, {1, 1}, 2},      // its usable area without the panel
      {1366, 768, {0, 0, 0, 0}, {1, 1}, 3},      // borderless, exactly the height
      {1920, 1080, {30, 2, 2, 2}, {1, 1}, 4},    // 1024 + 34 fits in 1080
      {1920, 1040, {30, 2, 2, 2}, {1, 1}, 3},
      {1023, 1200, {30, 0, 0, 0}, {4, 3}, 2},    // 4:3 at 3x is 1024 wide: the width decides
      {1024, 1200, {0, 0, 0, 0}, {4, 3}, 3},
      {300, 200, {30, 0, 0, 0}, {1, 1}, 1},      // nothing fits: the smallest
      {20000, 20000, {0, 0, 0, 0}, {1, 1}, 16},  // never beyond 16
  };
  for (const auto& c : cases)
    EXPECT_EQ(LargestFittingScale(c.w, c.h, c.b, c.aspect), c.scale) << c.w << "x" << c.h << " top " << c.b.top;
}

// What the program sees for a string of host events: "d" and "u" a press
// and a release, "|" the start of a poll (the hold's turn), "r" the poll's
// read of the buttons. The result has one letter per read, the state it
// saw.
std::string Seen(const std::string& events) {
  ButtonHold b;
  uint64_t polls = 0;
  std::string seen;
  for (char e : events) {
    if (e == 'd' || e == 'u') {
      b.Change(e == 'd', polls);
    } else if (e == 'r') {
      seen += b.down() ? 'D' : '.';
    } else {
      b.Update(polls);
      ++polls;
    }
  }
  return seen;
}

TEST(ButtonHold, EveryPressAndReleaseIsSeenByOnePoll) {
  const struct {
    const char* events;
    const char* seen;
  } cases[] = {
      {"d|r|r|ru|r|r", "DDD.."},        // a slow click passes at once
      {"du|r|r|r", "D.."},              // a click between two polls: one poll
      {"|rdu|r|r", ".D."},              // the same after an earlier poll
      {"d|r|ru|r|r", "DD.."},           // two polls down, no more
      {"du|rdu|r|r|r", "D.D."},         // two quick clicks stay two clicks
      {"dudu|r|r|r|r", "D.D."},         // even between the same two polls
      {"d|rud|r|r", "D.D"},             // a release is seen by a poll too
      {"du|rr|r", "DD."},               // a second read in a pass sees the same
      // Ten clicks at once: what waits is kept to four of them.
      {"dudududududududududu|r|r|r|r|r|r|r|r|r|r|r|r", "D.D.D.D....."},
  };
  for (const auto& c : cases) EXPECT_EQ(Seen(c.events), c.seen) << c.events;
}

TEST(ButtonHold, ResetLetsGoAndForgetsWhatWaits) {
  ButtonHold b;
  EXPECT_TRUE(b.Change(true, 0));
  EXPECT_FALSE(b.Change(false, 0));  // held
  b.Reset();
  EXPECT_FALSE(b.down());
  EXPECT_FALSE(b.Update(1));
  EXPECT_FALSE(b.down());
  EXPECT_FALSE(b.Change(false, 1)) << "a release after the reset changes nothing";
  EXPECT_TRUE(b.Change(true, 1)) << "and the next press passes at once";
}

// The device counts the program's polls (its reads of the motion
// counters), calling the hook first; a read of the buttons is no poll.
TEST(ButtonHold, TheMouseCountsPollsAndCallsTheHookFirst) {
  testpc::QuietPc pc;
  pc::MouseDevice& mouse = pc.machine->mouse;
  std::vector<uint64_t> seen;
  mouse.SetPollHook([&] { seen.push_back(mouse.Polls()); });
  const uint64_t p0 = mouse.Polls();
  pc::Regs r;
  r.ax = 0x0003;
  pc::Interrupt(0x33, r);
  EXPECT_EQ(mouse.Polls(), p0) << "a read of the buttons is no poll";
  EXPECT_TRUE(seen.empty());
  for (int i = 0; i < 2; ++i) {
    r.ax = 0x000B;
    pc::Interrupt(0x33, r);
  }
  EXPECT_EQ(mouse.Polls(), p0 + 2);
  EXPECT_EQ(seen, (std::vector<uint64_t>{p0, p0 + 1}));
}

// The close button: the first request asks the program's quit question; a
// second one ends the run only once the program has read that Escape, so a
// second click while a tool or panel reads no keys never ends the run
// without the question.
TEST(CloseRequests, ASecondRequestEndsOnlyWhenTheQuestionWasAsked) {
  using Outcome = CloseRequests::Outcome;
  using std::chrono::milliseconds;
  testpc::QuietPc pc;
  pc::Keyboard& keyboard = pc.machine->keyboard;
  auto read_key = [] {
    pc::Regs r;
    r.ax = 0x1000;
    pc::Interrupt(0x16, r);
    return r.ax;
  };
  const CloseRequests::Clock::time_point t0{};
  struct Step {
    int ms;           // time of the request
    int keys_read;    // keys the program reads just before it
    Outcome outcome;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"the question seen, then a second click", {{0, 0, Outcome::Asked}, {500, 1, Outcome::End}}},
      {"nobody reads keys: clicks wait", {{0, 0, Outcome::Asked}, {500, 0, Outcome::Waiting}, {900, 0, Outcome::Waiting}}},
      {"read at last, then a quick click", {{0, 0, Outcome::Asked}, {300, 0, Outcome::Waiting}, {1500, 1, Outcome::End}}},
      {"answered long ago: asks again", {{0, 0, Outcome::Asked}, {2500, 1, Outcome::Asked}, {3000, 1, Outcome::End}}},
  };
  for (const auto& c : cases) {
    CloseRequests close;
    keyboard.Clear();
    for (const Step& s : c.steps) {
      for (int k = 0; k < s.keys_read; ++k) EXPECT_EQ(read_key(), 0x011B) << c.what;
      EXPECT_EQ(close.Request(keyboard, t0 + milliseconds(s.ms)), s.outcome) << c.what << " at " << s.ms;
    }
    // Never more than one Escape waiting for the program.
    EXPECT_LE(keyboard.Count(), 1u) << c.what;
  }
  // A full buffer drops the Escape; the request then did not ask.
  CloseRequests close;
  keyboard.Clear();
  while (!keyboard.Full()) keyboard.Push(0x1E61);
  EXPECT_EQ(close.Request(keyboard, t0), Outcome::Waiting);
  keyboard.Clear();
  EXPECT_EQ(close.Request(keyboard, t0 + milliseconds(100)), Outcome::Asked);
}

}  // namespace
}  // namespace front
