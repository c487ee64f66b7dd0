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
