// Code page 437 as the text screen of a PC shows it, turned into UTF-8 for a
// terminal or a log.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace front {

// The Unicode code point of the glyph a VGA text screen shows for byte b
// (01h is the smiling face, E1h the sharp s, FFh a no-break space).
char32_t Cp437ToUnicode(uint8_t b);

// Text written through the DOS teletype: BEL, BS, TAB, LF and CR are
// controls there, not glyphs. LF stays a line break, TAB stays a tab, CR and
// BEL are dropped (a terminal line ends with LF alone), BS is passed on; NUL
// is dropped; every other byte becomes its glyph.
std::string Cp437TextToUtf8(std::string_view cp437);

}  // namespace front
