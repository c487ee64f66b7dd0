// F12 in the window: the picture shown goes to a running openMSX, as
// piq-convert --openmsx sends a file. PIQ_OPENMSX names the socket when
// several openMSX run.
#pragma once
#include <string>

#include "platform/vga.h"

namespace front {

// Sends and returns the one line that says what happened.
std::string SendShownPictureToOpenMsx(const pc::Vga& vga);

}  // namespace front
