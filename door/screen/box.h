// Framed boxes with titles and drop shadows, drawn on both screens (the caller's rows 1-23).
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// Draws a framed box on both screens through show text (styles 1-4, anything else blanks).
void drawBox(Door& d, int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t style,
             int16_t frameForeground, int16_t frameBackground, int16_t fillForeground,
             int16_t fillBackground, int16_t fillChar, int16_t shadowColor, std::string_view title,
             int16_t titleForeground, int16_t titleBackground);

}  // namespace door
