// Code page 437 to Unicode, for drawing console cells on a UTF-8 terminal.
#pragma once

#include <cstdint>

namespace door {

// CP437 byte to its Unicode code point.
char32_t cp437ToUnicode(uint8_t byte);

}  // namespace door
