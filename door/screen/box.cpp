// Framed boxes with titles and drop shadows, drawn on both screens through show text (the
// caller's rows 1-23; shadows read the local console's cells back).
#include "door/screen/box.h"

#include <string>

#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "door/output.h"

namespace door {

namespace {

struct BoxStyle {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal, titleLeft, titleRight;
};

BoxStyle boxStyle(int style) {
  switch (style) {
    case 1:
      return {218, 191, 192, 217, 179, 196, 180, 195};
    case 2:
      return {201, 187, 200, 188, 186, 205, 181, 198};
    case 3:
      return {214, 183, 211, 189, 186, 196, 180, 195};
    case 4:
      return {213, 184, 212, 190, 179, 205, 181, 198};
    default:
      return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

std::string repeated(uint8_t c, int count) {
  return std::string(static_cast<size_t>(count > 0 ? count : 0), static_cast<char>(c));
}

std::string one(uint8_t c) {
  return std::string(1, static_cast<char>(c));
}

// Plain show text: no blink, bell, new line, centring, case change or markup. Row and column 0
// continue at the tracked position.
void piece(Door& d, const std::string& text, int fg, int bg, int row = 0, int col = 0) {
  showText(d, text, static_cast<int16_t>(fg), static_cast<int16_t>(bg), 0, 0,
           static_cast<int16_t>(row), static_cast<int16_t>(col), 0, 0, 0, 0);
}

// The shadow over columns from..to of a row: the characters already there, redrawn dark on the
// shadow colour. Rows past the caller's text area are left alone (show text cannot reach them).
void shadow(Door& d, int row, int from, int to, int shadowColor) {
  if (shadowColor < 0 || shadowColor > 7) return;
  if (row < 1 || row > kTextRows || from > kConsoleCols) return;
  std::string chars;
  int lastFg = 0;
  for (int col = from; col <= to && col <= kConsoleCols; ++col) {
    const Cell cell = d.console.at(row, col);
    chars += static_cast<char>(cell.ch);
    lastFg = cell.attr & 0x0F;
  }
  if (chars.empty()) return;
  const int fg = lastFg >= 9 && lastFg <= 15 ? lastFg - 8 : 8;
  piece(d, chars, fg, shadowColor, row, from);
}

}  // namespace

void drawBox(Door& d, int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t style,
             int16_t frameForeground, int16_t frameBackground, int16_t fillForeground,
             int16_t fillBackground, int16_t fillChar, int16_t shadowColor, std::string_view title,
             int16_t titleForeground, int16_t titleBackground) {
  trapErrors(d, [&] {
    d.st.location = kLocBox;
    const BoxStyle s = boxStyle(style);
    const bool filling = fillForeground != 0 || fillBackground != 0;
    const int inner = right - left - 1;

    if (!title.empty() && static_cast<int>(title.size()) <= inner - 4) {
      const std::string t = " " + std::string(title) + " ";
      const int spare = inner - static_cast<int>(t.size());
      const int r = spare / 2 - 1;
      piece(d, one(s.topLeft) + repeated(s.horizontal, r) + one(s.titleLeft), frameForeground,
            frameBackground, top, left);
      piece(d, t, titleForeground, titleBackground, top);
      piece(d, one(s.titleRight) + repeated(s.horizontal, spare % 2 ? r + 1 : r) + one(s.topRight),
            frameForeground, frameBackground, top);
    } else {
      piece(d, one(s.topLeft) + repeated(s.horizontal, inner) + one(s.topRight), frameForeground,
            frameBackground, top, left);
    }

    for (int row = top + 1; row <= bottom - 1; ++row) {
      piece(d, one(s.vertical), frameForeground, frameBackground, row, left);
      if (filling)
        piece(d, repeated(static_cast<uint8_t>(fillChar), inner), fillForeground, fillBackground);
      piece(d, one(s.vertical), frameForeground, frameBackground, row, right);
      shadow(d, row, right + 1, right + 2, shadowColor);
    }

    piece(d, one(s.bottomLeft) + repeated(s.horizontal, inner) + one(s.bottomRight),
          frameForeground, frameBackground, bottom, left);
    shadow(d, bottom, right + 1, right + 2, shadowColor);
    shadow(d, bottom + 1, left + 2, right + 2, shadowColor);

    if (filling) d.console.setAttr(makeAttribute(fillForeground, fillBackground));
  });
}

}  // namespace door
