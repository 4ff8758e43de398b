// Screen files: text screens in 21-line pages and raw pictures sent in blocks.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// Clears the screen and shows a text file in 21-line pages; pauseAtEnd 1 adds a pause prompt.
void showTextFile(Door& d, std::string_view path, int16_t pauseAtEnd);
// Sends a file's bytes unchanged in blocks of 256, each whole; uninterruptible 0 lets the caller
// (Q, X or a blank) or the sysop (any key) stop it between blocks.
void sendFile(Door& d, std::string_view path, int16_t pauseAtEnd, int16_t uninterruptible);

}  // namespace door
