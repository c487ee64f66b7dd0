/*
 * Takes the picture on show, passes it to the converter's openMSX sender and words the outcome as
 * one line, success or failure.
 */
#include "frontends/sdl/openmsx_key.h"

#include <cstdlib>

#include "convert/openmsx.h"
#include "frontends/common/shown_picture.h"

namespace front {

std::string SendShownPictureToOpenMsx(const pc::Vga& vga) {
  const ShownPicture shown = TakeShownPicture(vga);
  const char* socket = std::getenv("PIQ_OPENMSX");
  std::string error;
  if (!conv::SendToOpenMsx(socket ? socket : "", shown.picture, error))
    return "F12: not sent to openMSX: " + error;
  // Banks count from 0 but are shown from 1: bank 0 reads "palette 1".
  return "F12: the picture shown is on openMSX (palette " + std::to_string(shown.bank + 1) + ")";
}

}  // namespace front
