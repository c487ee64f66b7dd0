#include "shell/program_state.h"

#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/recovery.h"

namespace {

// The newest state that still lives: its records are the current ones.
ProgramState* newest = nullptr;

}  // namespace

void ProgramState::MakeCurrent(ProgramState* state) {
  CurrentRecord<BaseState>::Set(state ? &state->base : nullptr);
  CurrentRecord<DisplayState>::Set(state ? &state->display : nullptr);
  CurrentRecord<DrawingState>::Set(state ? &state->drawing : nullptr);
  CurrentRecord<PanelState>::Set(state ? &state->panels : nullptr);
  CurrentRecord<ToolState>::Set(state ? &state->tools : nullptr);
  CurrentRecord<ShellState>::Set(state ? &state->shell : nullptr);
}

ProgramState::ProgramState() : older_(newest) {
  // The shapes hide the cursor while they draw and spare the coordinates
  // window; the cursor's waits keep that window up to date.
  drawing.ShowCursorHook = ShowMouse;
  drawing.ClipHoleHook = CoordWindowMeets;
  panels.WaitRefreshHook = RefreshCoordWindow;
  // The kept pictures follow the history's changes, and every poll looks
  // whether the session ends.
  panels.PictureChangeHook = RecoveryPictureChanged;
  panels.PollHook = RecoveryCheckEnd;
  newest = this;
  MakeCurrent(this);
}

ProgramState::~ProgramState() {
  // A run ended from outside (a host that stops it, a test) may leave its
  // blocks allocated; they go with the run.
  for (BlockHandle* b :
       {&display.RadioOn, &display.RadioOff, &display.CursorShape, &panels.Mouse.Under,
        &panels.ColorWindow.PanelUnder, &panels.ColorWindow.BankUnder, &panels.ColorEdit.EditArt,
        &panels.ColorEdit.EditUnder, &panels.CoordWindow.CoordUnder, &panels.ZoomWindow.ZoomUnder,
        &tools.RotatePanel.ArrowArt, &tools.RotatePanel.BlockBody, &tools.RotatePanel.BlockEdge,
        &tools.RotatePanel.ArrowUnder})
    FreeBlock(*b);
  // Out of the line of living states, wherever it stands in it: the newest
  // one left stays (or becomes) current.
  if (newest == this) {
    newest = older_;
  } else {
    for (ProgramState* s = newest; s != nullptr; s = s->older_)
      if (s->older_ == this) {
        s->older_ = older_;
        break;
      }
  }
  MakeCurrent(newest);
}
