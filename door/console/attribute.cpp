// PC colour numbers to console attribute bytes and back.
#include "door/console/attribute.h"

namespace door {

uint8_t makeAttribute(int16_t foreground, int16_t background) {
  const int blinkBit = (foreground & 16) ? 128 : 0;
  return static_cast<uint8_t>((blinkBit + background * 16 + foreground % 16) & 0xFF);
}

std::pair<int16_t, int16_t> splitAttribute(uint8_t attribute) {
  const int16_t fg = static_cast<int16_t>((attribute % 16) + ((attribute & 0x80) ? 16 : 0));
  const int16_t bg = static_cast<int16_t>((attribute >> 4) & 0x07);
  return {fg, bg};
}

}  // namespace door
