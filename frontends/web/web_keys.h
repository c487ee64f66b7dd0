// Browser key events onto the PC's keys. KeyboardEvent.code names the key's
// place on the keyboard ("KeyA", "Digit1", "Numpad5"), not the layout's
// symbol, just as the window front end goes by SDL scan codes: a key gives
// the code the same key of a US keyboard would.
#pragma once
#include <string_view>

#include "platform/keys.h"

namespace front {

// The host key for a KeyboardEvent.code value; kNone for keys the PC does
// not have (media keys, the OS key) and for anything unknown.
pc::HostKey HostKeyFromDomCode(std::string_view code);

}  // namespace front
