// Undo and redo in whole runs of the program: every kind of change to a
// picture is one step that Ctrl+Z takes back and Ctrl+Y puts in again, byte
// for byte in page 2 and the DAC; a use that changes nothing is no step; a
// new step drops what could have been redone; each picture slot keeps its
// own history across Alt swaps; the option panel of icon 12 does the same
// as the keys.
#include <gtest/gtest.h>

#include <fstream>

#include "base/state.h"
#include "formats/screen5.h"
#include "panels/color_edit.h"
#include "panels/panel_state.h"
#include "tests/undo_fixture.h"

namespace undo_test {
namespace {

using Gesture = std::function<void()>;

struct Case {
  const char* name;
  bool changes;     // false: a use that leaves the picture as it was
  Gesture gesture;  // from the open strip, cursor parked
};

class UndoTable : public UndoRun {
 protected:
  // With the strip closed a right click away from the colour window opens
  // it; a tool that ended on a right click has opened it already.
  void StripOpen() {
    To(200, 200);
    Frame([](pc::Machine& m) {
      if (Base().MenuState == 0) m.mouse.SetButton(pc::MouseDevice::kRight, true);
    });
    Idle(2);
    Release(pc::MouseDevice::kRight);
    To(ParkX, ParkY, 4);
  }
  void Stroke(int x, int y, int dx, int dy, int n) {
    To(x, y);
    Press(pc::MouseDevice::kLeft, 1);
    for (int i = 0; i < n; ++i) {
      Frame([dx, dy](pc::Machine& m) { m.mouse.AddMotion(dx, dy); });
      Idle(1);
    }
    Release();
  }
  // A click on a colour editor button, placed where the editor opened.
  void EditorClick(const TButton TColorEdit::*button) {
    ToWhere([button] {
      const TButton& b = Panels().ColorEdit.*button;
      return std::pair{Panels().ColorEdit.EditX + b.X1 + 2, Panels().ColorEdit.EditY + b.Y1 + 2};
    });
    Press();
    Release();
  }
  // A picture file for the load: a pattern of all 16 colours and a palette
  // unlike the start-up one.
  // A 256-colour PCX of stripes in eight colours.
  void WritePcx(const char* name) {
    std::vector<uint8_t> f(128, 0);
    f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
    f[8] = 255, f[10] = 211;  // 256 x 212
    f[65] = 1, f[66] = 0, f[67] = 1, f[68] = 1;
    for (int y = 0; y < 212; ++y)
      for (int x = 0; x < 256; ++x) {
        f.push_back(0xC1);
        f.push_back(static_cast<uint8_t>(((x + y) / 16) % 8));
      }
    f.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) f.push_back(static_cast<uint8_t>(((i + 1) * (c * 3 + 5) * 37) & 0xFF));
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
  }
  void WriteGe5(const char* name) {
    std::vector<uint8_t> f(BsaveHeader, BsaveHeader + kBsaveHeaderSize);
    for (int y = 0; y < kScreen5Lines; ++y)
      for (int x = 0; x < kScreen5LineBytes; ++x) f.push_back(static_cast<uint8_t>((x / 4 + y / 8) * 17));
    for (int i = 0; i < 16; ++i) {
      uint8_t e[2];
      EncodePaletteEntry(static_cast<uint8_t>(9 * (i & 7)), static_cast<uint8_t>(9 * (7 - (i & 7))),
                         static_cast<uint8_t>(9 * (i >> 1)), e);
      f.push_back(e[0]);
      f.push_back(e[1]);
    }
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
  }
};

TEST_F(UndoTable, EveryKindOfChangeIsOneStepUndoneAndRedoneByteForByte) {
  WriteGe5("PIC1.GE5");
  WritePcx("PIC2.PCX");
  const std::vector<Case> cases = {
      {"freehand stroke", true, [&] { Choose(0); PickColour(9); Stroke(50, 100, 3, 2, 12); }},
      {"a run of repeated lines", true,
       [&] {
         Choose(1);
         PickColour(12);
         Click(40, 60);
         Click(100, 80);
         Click(60, 150);
         To(80, 180);
         RightClick(80, 180);
       }},
      {"filled box", true, [&] { Choose(2); PickColour(3); Click(30, 150); Click(70, 190); }},
      {"ellipse", true, [&] { Choose(3); PickColour(7); Click(128, 100); Click(150, 120); }},
      {"spray stroke", true, [&] { Choose(10); PickColour(11); Stroke(120, 120, 2, 1, 10); }},
      {"flood fill", true, [&] { Choose(9); PickColour(5); Click(220, 180); }},
      {"flood fill on its own colour", false, [&] { Choose(9); PickColour(5); Click(220, 180); }},
      {"cancelled box", false,
       [&] {
         Choose(2);
         PickColour(3);
         Click(100, 100);
         To(120, 120);
         RightClick(120, 120);
       }},
      {"cancelled line", false, [&] { Choose(1); Click(100, 100); To(130, 90); RightClick(130, 90); }},
      {"a block copy session with all its stamps", true,
       [&] {
         Choose(5);
         Click(30, 150);  // the rectangle round the filled box
         Click(70, 190);
         Click(30, 150);  // picked up at its corner
         Click(100, 60);  // one stamp
         To(140, 40);     // a trail of stamps while the button is held
         Press(pc::MouseDevice::kLeft, 1);
         for (int i = 0; i < 4; ++i) {
           Frame([](pc::Machine& m) { m.mouse.AddMotion(3, 1); });
           Idle(1);
         }
         Release();
         To(200, 160);
         RightClick(200, 160);  // the session ends
       }},
      {"a stretch", true,
       [&] {
         Choose(4);
         Click(30, 150);
         Click(70, 190);
         Click(150, 100);  // the anchor
         To(200, 160);
         Click(200, 160);
       }},
      {"a rotate session", true,
       [&] {
         Choose(7);
         Click(40, 60);
         Click(90, 110);
         for (int i = 0; i < 3; ++i) {  // the panel's left arrow, one pixel a click
           To(104 + 10, 219 + 20);
           Press(pc::MouseDevice::kLeft, 1);
           Release(pc::MouseDevice::kLeft, 3);
         }
         To(104 + 23, 219 + 15);  // and up once
         Press(pc::MouseDevice::kLeft, 1);
         Release(pc::MouseDevice::kLeft, 3);
         To(240, 100);
         RightClick(240, 100);  // closes the panel
       }},
      {"a zoom painting session", true,
       [&] {
         Choose(11);
         Idle(40);  // the window slides in at the right, its top at line 99
         Click(152 + 4 + 6 * 15 + 3, 99 + 8);  // white in its palette row
         Click(60, 60);                        // follow mode on: the view's corner at the cursor
         Click(60, 60);                        // and off again
         Click(152 + 4 + 4 * 2 + 1, 99 + 20 + 4 * 3 + 1);  // cell (2, 3) at 4x
         Stroke(152 + 4 + 4 * 5 + 1, 99 + 20 + 4 * 1 + 1, 4, 0, 3);  // cells (5, 1) .. (8, 1)
         RightClick(200, 30);  // closes the window
       }},
      {"colour edited", true,
       [&] {
         Choose(0);
         To(8, 8 + 8 * 9 + 3);
         RightClick(8, 8 + 8 * 9 + 3);  // the editor of entry 128 + 9
         EditorClick(&TColorEdit::RedDown);
         EditorClick(&TColorEdit::BlueUp);
         EditorClick(&TColorEdit::GreenDown);
         RightClick(Panels().ColorEdit.EditX, 200);
       }},
      {"picture loaded", true,
       [&] {
         Choose(14);
         Key("enter");
         Type("pic1");
         Key("enter");
         Click(145, 163);  // Load
         Idle(30);
       }},
      {"a PCX picture taken in", true,
       [&] {
         Choose(14);
         Click(89, 157);  // the .PCX type
         Key("enter");
         Type("pic2");
         Key("enter");
         Click(145, 163);  // Load
         Idle(30);
       }},
  };

  To(ParkX, ParkY, 4);
  for (const Case& c : cases) {
    const std::string n = c.name;
    Checkpoint(n + "/before");
    c.gesture();
    StripOpen();
    Checkpoint(n + "/after");
    Key("ctrl+z");
    Checkpoint(n + "/undone");
    Key("ctrl+y");
    Checkpoint(n + "/redone");
  }
  Run();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string n = c.name;
    const Picture& before = Shot(n + "/before");
    const Picture& after = Shot(n + "/after");
    const Picture& undone = Shot(n + "/undone");
    const Picture& redone = Shot(n + "/redone");
    if (!c.changes) {
      EXPECT_TRUE(after == before) << Differences(before, after);
      EXPECT_EQ(after.Undos, before.Undos) << "a use that changed nothing is no step";
      // Ctrl+Z then takes back the step before it, and Ctrl+Y brings it back.
      EXPECT_EQ(undone.Undos, before.Undos - 1);
      EXPECT_TRUE(redone == after) << Differences(after, redone);
      continue;
    }
    ASSERT_FALSE(after == before) << "the gesture changed nothing";
    EXPECT_EQ(after.Undos, before.Undos + 1) << "one use, one step";
    EXPECT_EQ(after.Redos, 0u);
    EXPECT_TRUE(undone == before) << Differences(before, undone);
    EXPECT_EQ(undone.Redos, 1u);
    EXPECT_TRUE(redone == after) << Differences(after, redone);
    EXPECT_EQ(redone.Undos, after.Undos);
  }
}

// Undo with the strip closed, where the coordinates window and the cursor
// stand on the picture: nothing of them is left in it. A new step then
// drops the step that could have been redone, and Ctrl+Y does nothing.
TEST_F(UndoTable, ANewStepAfterUndoDropsTheRedo) {
  To(ParkX, ParkY, 4);
  Checkpoint("start");
  Choose(0);
  PickColour(9);
  Stroke(40, 40, 2, 2, 10);
  To(52, 52);  // the cursor over the end of the stroke
  Key("ctrl+z");
  StripOpen();
  Checkpoint("undone");
  CloseStrip();
  Stroke(100, 140, 3, -1, 10);
  StripOpen();
  Checkpoint("new step");
  Key("ctrl+y");
  Checkpoint("after redo");
  Key("ctrl+z");
  Checkpoint("new step undone");
  Run();

  EXPECT_TRUE(Shot("undone") == Shot("start")) << Differences(Shot("start"), Shot("undone"));
  EXPECT_EQ(Shot("new step").Undos, 1u);
  EXPECT_EQ(Shot("new step").Redos, 0u);
  EXPECT_TRUE(Shot("after redo") == Shot("new step")) << Differences(Shot("new step"), Shot("after redo"));
  EXPECT_TRUE(Shot("new step undone") == Shot("start")) << Differences(Shot("start"), Shot("new step undone"));
}

// Slot 1 and slot 2 each get a stroke; the swaps are no steps, and each
// slot's Ctrl+Z takes back its own stroke only.
TEST_F(UndoTable, TwoSlotsKeepTheirHistoriesAcrossSwaps) {
  To(ParkX, ParkY, 4);
  Checkpoint("1 blank");
  Choose(0);
  PickColour(9);
  Stroke(40, 40, 2, 2, 10);
  StripOpen();
  Checkpoint("1 drawn");
  Key("alt+2");
  Checkpoint("2 blank");
  CloseStrip();
  PickColour(12);
  Stroke(150, 60, -2, 3, 10);
  Stroke(30, 180, 4, 0, 8);
  StripOpen();
  Checkpoint("2 drawn");
  Key("alt+1");
  Checkpoint("1 back");
  Key("ctrl+z");
  Checkpoint("1 undone");
  Key("ctrl+z");  // nothing more in slot 1
  Checkpoint("1 undone twice");
  Key("alt+2");
  Checkpoint("2 back");
  Key("ctrl+z");
  Checkpoint("2 one undone");
  Key("ctrl+z");
  Checkpoint("2 undone");
  Key("alt+1");
  Key("ctrl+y");
  Checkpoint("1 redone");
  Run();

  EXPECT_EQ(Shot("1 drawn").Undos, 1u);
  EXPECT_EQ(Shot("2 blank").Slot, 1);
  EXPECT_EQ(Shot("2 blank").Undos, 0u) << "the swap is no step";
  EXPECT_EQ(Shot("2 drawn").Undos, 2u);
  EXPECT_TRUE(Shot("1 back") == Shot("1 drawn")) << Differences(Shot("1 drawn"), Shot("1 back"));
  EXPECT_EQ(Shot("1 back").Undos, 1u);
  EXPECT_TRUE(Shot("1 undone") == Shot("1 blank")) << Differences(Shot("1 blank"), Shot("1 undone"));
  EXPECT_TRUE(Shot("1 undone twice") == Shot("1 blank"));
  EXPECT_TRUE(Shot("2 back") == Shot("2 drawn")) << Differences(Shot("2 drawn"), Shot("2 back"));
  EXPECT_FALSE(Shot("2 one undone") == Shot("2 drawn"));
  EXPECT_FALSE(Shot("2 one undone") == Shot("2 blank"));
  EXPECT_TRUE(Shot("2 undone") == Shot("2 blank")) << Differences(Shot("2 blank"), Shot("2 undone"));
  EXPECT_TRUE(Shot("1 redone") == Shot("1 drawn")) << Differences(Shot("1 drawn"), Shot("1 redone"));
}

// Icon 12's option panel: UNDO and REDO do what Ctrl+Z and Ctrl+Y do.
TEST_F(UndoTable, ThePanelButtonsUndoAndRedo) {
  To(ParkX, ParkY, 4);
  Checkpoint("start");
  Choose(2);
  PickColour(6);
  Click(60, 60);
  Click(120, 100);
  StripOpen();
  Checkpoint("box");
  RightClick(ParkX, ParkY);  // the panel of icon 12
  Click(22, 286);            // UNDO
  Checkpoint("undone");
  Click(56, 286);  // REDO
  Checkpoint("redone");
  Frame([this](pc::Machine&) { panel_state_ = Base().MenuState; });
  Run();

  EXPECT_EQ(panel_state_, 2) << "the panel stays open";
  EXPECT_TRUE(Shot("undone") == Shot("start")) << Differences(Shot("start"), Shot("undone"));
  EXPECT_TRUE(Shot("redone") == Shot("box")) << Differences(Shot("box"), Shot("redone"));
}

}  // namespace
}  // namespace undo_test
