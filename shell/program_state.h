// Everything the program keeps between calls, for one run: a record of each
// layer, fresh, with the initial values the program starts from. While a
// ProgramState lives its records are the current ones (Base(), Display(),
// Drawing(), Panels(), Tools(), Shell()), and the hooks by which the lower
// layers reach the panels are filled in. RunPiq makes one for its run; each
// test gets one of its own. When it ends, the blocks its records still hold
// are freed and the newest state that still lives is current again.
#pragma once
#include "base/state.h"
#include "display/display_state.h"
#include "drawing/drawing_state.h"
#include "panels/panel_state.h"
#include "shell/shell_state.h"
#include "tools/tool_state.h"

class ProgramState {
 public:
  ProgramState();
  ~ProgramState();
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  BaseState base;
  DisplayState display;
  DrawingState drawing;
  PanelState panels;
  ToolState tools;
  ShellState shell;

 private:
  static void MakeCurrent(ProgramState* state);
  ProgramState* older_;  // the state made before this one that still lives
};
