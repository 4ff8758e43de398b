// Console attribute bytes: bit 7 blink, bits 4-6 background, bits 0-3 foreground; the named
// attributes the door draws in, and the PC colour numbers to and from an attribute.
#pragma once

#include <cstdint>
#include <utility>

namespace door {

inline constexpr uint8_t kGreyOnBlack = 0x07;   // the console's reset attribute
inline constexpr uint8_t kWhiteOnBlack = 0x0F;  // bright white on black: the door's plain text
inline constexpr uint8_t kBarAttr = 0x70;       // black on light grey: the status rows
inline constexpr uint8_t kNodeAttr = 0x4E;      // yellow on red: the node number
inline constexpr uint8_t kBlinkBarAttr = 0xF0;  // blinking black on light grey

// The PC colour of an ANSI colour number 0-7 and back: the map swaps red and blue (and so cyan
// and brown); it is its own inverse.
inline constexpr uint8_t kAnsiPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Attribute byte from a foreground 0-31 (16-31 blinking) and a background.
uint8_t makeAttribute(int16_t foreground, int16_t background);
// Foreground (16-31 when blinking) and background of an attribute byte.
std::pair<int16_t, int16_t> splitAttribute(uint8_t attribute);

}  // namespace door
