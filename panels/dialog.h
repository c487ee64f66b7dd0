// The yes/no dialog (its placement and buttons are in panels/dialog_layout.h,
// the pieces of its picture in display/artwork.h).
#pragma once
#include <cstdint>
#include <string>

#include "panels/dialog_layout.h"

// The modal dialog: two text lines, an icon (bit 1 of flags chooses the
// other one), yes and no. Either mouse button answers, decided by where it is
// released. The picture under the dialog is put back. True for yes.
bool AskYesNo(uint8_t flags, const std::string& line1, const std::string& line2);

// The message dialog: two text lines beside the warning icon and an OK
// button. It closes when either mouse button is released on OK, or on
// Enter, Escape or the space bar, which it uses up (LastKey is left with no
// key). The picture under the dialog is put back.
void ShowMessage(const std::string& line1, const std::string& line2);
