// Local screen utilities: boxes, line clearing, reverse search, screen save, big letters,
// local backspace, attribute bytes, flush keyboard, OS version and the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "door/door.h"

namespace door {

// Draws a framed box on both screens through show text (styles 1-4, anything else blanks).
void drawBox(Door& d, int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t style,
             int16_t frameForeground, int16_t frameBackground, int16_t fillForeground,
             int16_t fillBackground, int16_t fillChar, int16_t shadowColor, std::string_view title,
             int16_t titleForeground, int16_t titleBackground);

// Blanks from (row, column) to the end of the line on both screens (rows 1-23 only).
void clearToEndOfLine(Door& d, int16_t row, int16_t column, int16_t background);
// Writes `width` blanks from (row, column) on both screens (needs column + width <= 80).
void clearPartOfLine(Door& d, int16_t row, int16_t column, int16_t width, int16_t background);

// Position (1-based) of the last occurrence of `pattern` in `text`; 0 when there is none.
int reverseSearch(std::string_view text, std::string_view pattern);
// The text with its characters in reverse order.
std::string reverseText(std::string_view text);

// A copy of the local text screen (80 x 25 cells).
ScreenCells saveScreen(const Door& d);

// Large 8x8 letters on the local console only; the fill character is the first of `fill`, or
// 219 when `fill` is empty.
void drawBigText(Door& d, std::string_view text, std::string_view fill, int16_t row,
                 int16_t column, uint8_t attribute);

// Erases the character left of the local cursor; returns the erased cell's (row, column).
std::pair<int, int> backspaceLocally(Door& d);

// Attribute byte from a foreground 0-31 (16-31 blinking) and a background.
uint8_t makeAttribute(int16_t foreground, int16_t background);
// Foreground (16-31 when blinking) and background of an attribute byte.
std::pair<int16_t, int16_t> splitAttribute(uint8_t attribute);

// Discards every key waiting on the local keyboard.
void flushKeyboard(Door& d);

// Major and minor version of the operating system (a DOS-era check that passes here).
std::pair<int, int> osVersion();

// From now on the program ends with this code, whatever way it ends.
void setExitCode(Door& d, int code);

}  // namespace door
