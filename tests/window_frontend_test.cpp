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
       {"piq: PIQ_SCALE=abc is not a whole number from 1 to 16; using 3"}},
      {{{"PIQ_SCALE", "0"}}, 3, false, 1, 1, {"piq: PIQ_SCALE=0 is not a whole number from 1 to 16; using 3"}},
      {{{"PIQ_SCALE", "20"}}, 3, false, 1, 1, {"piq: PIQ_SCALE=20 is not a whole number from 1 to 16; using 3"}},
      {{{"PIQ_SCALE", "2x"}}, 3, false, 1, 1, {"piq: PIQ_SCALE=2x is not a whole number from 1 to 16; using 3"}},
      {{{"PIQ_SCALE", "99999999999999999999"}}, 3, false, 1, 1,
       {"piq: PIQ_SCALE=99999999999999999999 is not a whole number from 1 to 16; using 3"}},
      {{{"PIQ_ASPECT", "wide"}}, 3, false, 1, 1, {"piq: PIQ_ASPECT=wide is not like 1:1 or 4:3; using 1:1"}},
      {{{"PIQ_ASPECT", "4:0"}}, 3, false, 1, 1, {"piq: PIQ_ASPECT=4:0 is not like 1:1 or 4:3; using 1:1"}},
      {{{"PIQ_FULLSCREEN", "maybe"}}, 3, false, 1, 1, {"piq: PIQ_FULLSCREEN=maybe is not 0 or 1; using 0"}},
      // One line each, in a fixed order; control characters do not reach
      // the terminal and a long value is cut.
      {{{"PIQ_SCALE", "\x1b[2J"}, {"PIQ_ASPECT", std::string(50, '9')}}, 3, false, 1, 1,
       {"piq: PIQ_SCALE=?[2J is not a whole number from 1 to 16; using 3",
        "piq: PIQ_ASPECT=" + std::string(40, '9') + "... is not like 1:1 or 4:3; using 1:1"}},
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
  }
}

// What the program sees at each frame for a string of host events: "d" and
// "u" a press and a release, "|" a frame. The result has one letter per
// frame, the state passed on during it.
std::string Seen(const std::string& events) {
  ButtonHold b;
  std::string seen;
  for (char e : events) {
    if (e == 'd' || e == 'u') {
      b.Change(e == 'd');
    } else {
      seen += b.down() ? 'D' : '.';
      b.Frame();
    }
  }
  return seen;
}

TEST(ButtonHold, EveryPressAndReleaseLastsTwoFrames) {
  const struct {
    const char* events;
    const char* seen;
  } cases[] = {
      {"d||||u||||", "DDDD...."},    // a slow click passes at once
      {"du||||", "DD.."},            // a click within one frame: held two
      {"d|u|||", "DD.."},            // one frame down: held the second
      {"du|du|||||", "DD..DD"},      // two quick clicks stay two clicks
      {"dudu||||||", "DD..DD"},      // even within one frame
      {"d||u|d||||", "DD..DDD"},     // a release is up two frames too
      // Ten clicks in one frame: what waits is kept to four of them.
      {"dudududududududududu||||||||||||||||||||", "DD..DD..DD..DD......"},
  };
  for (const auto& c : cases) EXPECT_EQ(Seen(c.events), c.seen) << c.events;
}

TEST(ButtonHold, ResetLetsGoAndForgetsWhatWaits) {
  ButtonHold b;
  EXPECT_TRUE(b.Change(true));
  EXPECT_FALSE(b.Change(false));  // held
  b.Reset();
  EXPECT_FALSE(b.down());
  EXPECT_FALSE(b.Frame());
  EXPECT_FALSE(b.Frame());
  EXPECT_FALSE(b.down());
  EXPECT_FALSE(b.Change(false)) << "a release after the reset changes nothing";
  EXPECT_TRUE(b.Change(true)) << "and the next press passes at once";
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
