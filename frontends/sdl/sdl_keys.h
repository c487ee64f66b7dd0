// SDL key events onto the PC's keys. The scan code (the key's place on the
// keyboard) decides, not the layout's symbol: the PC BIOS table behind
// pc::BiosKeyCode is a US layout, so a key gives the code the same key of a
// US keyboard would.
#pragma once
#include <SDL.h>

#include "platform/keys.h"

namespace front {

pc::HostKey HostKeyFromSdl(SDL_Scancode scancode);
pc::KeyMods KeyModsFromSdl(Uint16 mod);

}  // namespace front
