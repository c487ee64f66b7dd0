// The panels' state for one run: the cursor and its grid, the highlight
// frame, the floating windows and the file window, the menu strip's option
// settings, the drives and the undo history. Panels() is the present run's
// (see base/current.h).
#pragma once
#include <cstdint>
#include <vector>

#include "base/current.h"
#include "panels/color_edit.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/file_window.h"
#include "panels/recovery.h"
#include "panels/undo.h"
#include "panels/zoom_window.h"

struct PanelState {
  TCursor Mouse;
  int16_t GridX = 0, GridY = 0;  // 0..7: the cursor snaps to multiples of value + 1
  // Run by the cursor's waits after every poll; the program fills it in with
  // the coordinates window's refresh, so that the window follows the cursor
  // through a wait (null: nothing to refresh).
  void (*WaitRefreshHook)() = nullptr;

  int16_t HighlightRect[4] = {0, 0, 0, 0};  // the frame drawn round a hit button
  bool HighlightOn = false;
  uint8_t LastContinuous = 0;  // the continuous flag of the last button hit

  // The option settings; they keep their values for the whole run.
  bool RepeatLines = true;      // the line tool takes new lines until a right click
  bool FilledBox = true;        // the box tool fills instead of outlining
  bool TransparentCopy = true;  // copied and stretched blocks leave colour 0 out
  bool FillChoice = true;       // the flood fill: 1 solid, 0 a chequer (the fill icon's panel)
  uint8_t PanelTool = 0;        // the icon whose option panel is open

  TColorWindow ColorWindow;
  TColorEdit ColorEdit;
  TCoordWindow CoordWindow;
  TZoomWindow ZoomWindow;

  char DriveLetters[26] = {};
  uint8_t DriveCount = 0;
  TFilewindow FileWindow;
  // Set after a successful load or save and on Escape; the main loop treats
  // it like a right click and clears it.
  bool FileDone = false;

  TPictureUndo PictureUndo;
  // Run by the history whenever its copy of the shown picture changes (a
  // step recorded, undone or redone), with the slot and the new copy; the
  // program fills it in with the kept pictures' record of changes.
  void (*PictureChangeHook)(int16_t slot, const std::vector<uint8_t>& image) = nullptr;

  TRecovery Recovery;
  // Run by the cursor after every poll; the program fills it in with the
  // check for an ending session, so that it is seen inside every loop.
  void (*PollHook)() = nullptr;
};

inline PanelState& Panels() { return CurrentRecord<PanelState>::Get(); }
