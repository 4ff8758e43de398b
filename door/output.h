// The output engine: show text with colour markup, new lines, clear screen and ANSI detection.
// Positions are the caller's rows 1-23, columns 1-80.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "door/door.h"

namespace door {

// The ANSI colour codes of a pair, with the caller record's `color`.
std::pair<std::string, std::string> ansiColorCodes(Door& d, int16_t foreground, int16_t background);

// Shows a text on both screens (the caller's line and the local console) in one send.
void showText(Door& d, std::string_view text, int16_t foreground, int16_t background, int16_t blink,
              int16_t beep, int16_t row, int16_t column, int16_t newLineAfter, int16_t centre,
              int16_t caseFold, int16_t markup);

// Moves both screens to the start of the next line, `count` times.
void newLines(Door& d, int16_t count);

// Clears both screens to a background colour and homes the cursor; redraws the status rows.
void clearScreen(Door& d, int16_t background);

// Sets `ansi` when the caller's terminal answers a cursor-position query (two tries, 2 s each).
void detectAnsi(Door& d);

}  // namespace door
