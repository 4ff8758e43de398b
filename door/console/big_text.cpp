// Big letters on the local console only (console rows 1-25): 8x8 dot shapes drawn cell by cell.
#include "door/console/big_text.h"

#include "door/console/bigfont.h"

namespace door {

void drawBigText(Console& console, std::string_view text, std::string_view fill, int16_t row, int16_t column,
                 uint8_t attribute) {
  if (text.empty()) return;
  const uint8_t fillChar = fill.empty() ? 219 : static_cast<uint8_t>(fill.front());
  for (size_t i = 0; i < text.size(); ++i) {
    const int left = column + static_cast<int>(i) * 8;
    if (left > kConsoleCols) break;  // the rest would fall off the screen
    const auto& shape = bigGlyph(static_cast<uint8_t>(text[i]));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (shape[static_cast<size_t>(y)] & (0x80 >> x))
          console.put(row + y, left + x, Cell{fillChar, attribute});
  }
}

}  // namespace door
