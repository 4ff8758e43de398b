// Framed boxes with titles and drop shadows, drawn on both screens (the caller's rows 1-23).
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// Where a box goes and how it looks. Corners are the caller's rows 1-23 and columns 1-80:
//
//   drawBox(d, {.top = 5, .left = 10, .bottom = 12, .right = 70, .style = 2,
//               .frameFg = 14, .frameBg = 1, .shadow = 0, .title = "Coming Events"});
struct BoxOptions {
  int16_t top = 1;
  int16_t left = 1;
  int16_t bottom = 23;
  int16_t right = 80;
  int16_t style = 1;  // 1 single, 2 double, 3 double sides, 4 double top; else blanks
  int16_t frameFg = 15;
  int16_t frameBg = 0;
  int16_t fillFg = 0;  // the inside is filled unless both fill colours are 0
  int16_t fillBg = 0;
  int16_t fillChar = ' ';       // the CP437 code the inside is filled with
  int16_t shadow = -1;          // shadow colour 0-7; anything else: no shadow
  std::string_view title = {};  // centred in the top edge when it fits
  int16_t titleFg = 15;
  int16_t titleBg = 0;
};

// Draws a framed box on both screens through show text.
void drawBox(Door& d, const BoxOptions& o);

}  // namespace door
