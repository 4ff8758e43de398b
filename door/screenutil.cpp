// Small local-screen utilities: reverse search, screen save, local backspace, attribute bytes,
// the keyboard flush, the OS version and the exit code (console rows 1-25).
#include "door/screenutil.h"

#include <algorithm>

namespace door {

int reverseSearch(std::string_view text, std::string_view pattern) {
  const std::string t = reverseText(text);
  const std::string p = reverseText(pattern);
  const size_t at = t.find(p);
  if (at == std::string::npos) return 0;
  // The first hit in the reversed text is the last one in the original: "abcab" with "ab" hits at
  // 0, giving 5 - 2 - 1 + 2 = 4.
  return static_cast<int>(text.size()) - static_cast<int>(pattern.size()) -
         static_cast<int>(at + 1) + 2;
}

std::string reverseText(std::string_view text) {
  return std::string(text.rbegin(), text.rend());
}

ScreenCells saveScreen(const Door& d) {
  return d.console.cells();
}

std::pair<int, int> backspaceLocally(Door& d) {
  int row = d.console.row();
  int col = d.console.col();
  // In the top left corner neither branch applies, so that cell itself is blanked.
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = kConsoleCols;
  }
  d.console.moveTo(row, col);
  d.console.write(" ");
  return {row, col};
}

uint8_t makeAttribute(int16_t foreground, int16_t background) {
  // Foreground 30 on background 1 gives 128 + 16 + 14 = 158, which splitAttribute turns back into
  // 30 and 1.
  const int blinkBit = (foreground & 16) ? 128 : 0;
  return static_cast<uint8_t>((blinkBit + background * 16 + foreground % 16) & 0xFF);
}

std::pair<int16_t, int16_t> splitAttribute(uint8_t attribute) {
  const int16_t fg = static_cast<int16_t>((attribute % 16) + ((attribute & 0x80) ? 16 : 0));
  // The mask drops the blink bit, which the foreground already carries as 16.
  const int16_t bg = static_cast<int16_t>((attribute >> 4) & 0x07);
  return {fg, bg};
}

void flushKeyboard(Door& d) {
  d.keyboard->flush();
}

std::pair<int, int> osVersion() {
  return {7, 0};
}

void setExitCode(Door& d, int code) {
  // Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
  d.st.exitCode = code & 0xFF;
}

}  // namespace door
