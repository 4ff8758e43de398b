// Big letters on the local console only (console rows 1-25).
#pragma once

#include <cstdint>
#include <string_view>

#include "door/console/console.h"

namespace door {

// Large 8x8 letters on the local console only; the fill character is the first of `fill`, or
// 219 when `fill` is empty.
void drawBigText(Console& console, std::string_view text, std::string_view fill, int16_t row,
                 int16_t column, uint8_t attribute);

}  // namespace door
