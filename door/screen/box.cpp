// Framed boxes with titles and drop shadows, drawn on both screens through show text (the
// caller's rows 1-23; shadows read the local console's cells back).
#include "door/screen/box.h"

#include <string>

#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "door/output/output.h"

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

// The options moved to (row, column) of the caller's screen.
TextOptions placed(TextOptions o, int row, int column) {
  o.row = static_cast<int16_t>(row);
  o.column = static_cast<int16_t>(column);
  return o;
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
  showText(
      d, chars,
      placed({.fg = static_cast<int16_t>(fg), .bg = static_cast<int16_t>(shadowColor)}, row, from));
}

}  // namespace

void drawBox(Door& d, const BoxOptions& o) {
  trapErrors(d, [&] {
    d.st.location = kLocBox;
    const BoxStyle s = boxStyle(o.style);
    const TextOptions frame{.fg = o.frameFg, .bg = o.frameBg};
    const bool filling = o.fillFg != 0 || o.fillBg != 0;
    const int inner = o.right - o.left - 1;

    if (!o.title.empty() && static_cast<int>(o.title.size()) <= inner - 4) {
      const std::string t = " " + std::string(o.title) + " ";
      const int spare = inner - static_cast<int>(t.size());
      const int r = spare / 2 - 1;
      showText(d, one(s.topLeft) + repeated(s.horizontal, r) + one(s.titleLeft),
               placed(frame, o.top, o.left));
      showText(d, t, {.fg = o.titleFg, .bg = o.titleBg, .row = o.top});
      showText(d,
               one(s.titleRight) + repeated(s.horizontal, spare % 2 ? r + 1 : r) + one(s.topRight),
               placed(frame, o.top, 0));
    } else {
      showText(d, one(s.topLeft) + repeated(s.horizontal, inner) + one(s.topRight),
               placed(frame, o.top, o.left));
    }

    for (int row = o.top + 1; row <= o.bottom - 1; ++row) {
      showText(d, one(s.vertical), placed(frame, row, o.left));
      if (filling)
        showText(d, repeated(static_cast<uint8_t>(o.fillChar), inner),
                 {.fg = o.fillFg, .bg = o.fillBg});
      showText(d, one(s.vertical), placed(frame, row, o.right));
      shadow(d, row, o.right + 1, o.right + 2, o.shadow);
    }

    showText(d, one(s.bottomLeft) + repeated(s.horizontal, inner) + one(s.bottomRight),
             placed(frame, o.bottom, o.left));
    shadow(d, o.bottom, o.right + 1, o.right + 2, o.shadow);
    shadow(d, o.bottom + 1, o.left + 2, o.right + 2, o.shadow);

    if (filling) d.console.setAttr(makeAttribute(o.fillFg, o.fillBg));
  });
}

}  // namespace door
