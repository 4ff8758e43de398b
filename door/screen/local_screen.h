// The local screen's own utilities: the screen save, the local backspace and the keyboard flush
// (console rows 1-25).
#pragma once

#include <utility>

#include "door/door.h"

namespace door {

// A copy of the local text screen (80 x 25 cells).
ScreenCells saveScreen(const Door& d);

// Erases the character left of the local cursor, leaving `put` there; returns the erased cell's
// (row, column).
std::pair<int, int> backspaceLocally(Door& d, char put = ' ');

// Discards every key waiting on the local keyboard.
void flushKeyboard(Door& d);

}  // namespace door
