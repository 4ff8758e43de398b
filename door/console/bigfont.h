// The 8x8 dot shapes that big text draws, for character codes 0-127 (codes 0-31 are blank).
#pragma once

#include <array>
#include <cstdint>

namespace door {

// Eight rows of dots, top first; bit 7 of a row is its leftmost dot. Codes above 127: no dots.
const std::array<uint8_t, 8>& bigGlyph(uint8_t code);

}  // namespace door
