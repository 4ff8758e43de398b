// Clearing the rest of a line, or a stretch of it, on both screens (the caller's rows 1-23).
#pragma once

#include <cstdint>

#include "door/door.h"

namespace door {

// Blanks from (row, column) to the end of the line on both screens (rows 1-23 only).
void clearToEndOfLine(Door& d, int16_t row, int16_t column, int16_t background);
// Writes `width` blanks from (row, column) on both screens (needs column + width <= 80).
void clearPartOfLine(Door& d, int16_t row, int16_t column, int16_t width, int16_t background);

}  // namespace door
