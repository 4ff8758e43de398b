// Clearing the rest of a line, or a stretch of it, on both screens (the caller's rows 1-23).
#include "door/screen/line_clear.h"

#include <string>

#include "door/error_trap.h"
#include "door/output/output.h"

namespace door {

namespace {

// Writes the sequence at (row, column) on both screens, then puts both cursors back where the
// output engine had them.
void clearStretch(Door& d, int16_t row, int16_t column, int16_t background,
                  const std::string& tail) {
  const int16_t savedRow = d.st.cursorRow;
  const int16_t savedColumn = d.st.cursorColumn;
  auto [fg, bg] = ansiColorCodes(d, 15, background);
  const std::string sequence = fg + bg + tail;
  // Show text places both cursors; a local call only needs the console's.
  if (!d.caller.localMode) {
    showText(d, "", {.bg = background, .row = row, .column = column});
  } else if (d.caller.localDisplay) {
    d.console.moveTo(row, column);
  }
  writeBothScreens(d, sequence);
  showText(d, "", {.row = savedRow, .column = savedColumn});
  d.st.cursorRow = savedRow;
  d.st.cursorColumn = savedColumn;
}

}  // namespace

void clearToEndOfLine(Door& d, int16_t row, int16_t column, int16_t background) {
  trapErrors(d, [&] {
    d.st.location = kLocClearLine;
    if (row < 1 || row > kTextRows || column < 1 || column > kConsoleCols) return;
    clearStretch(d, row, column, background, "\x1b[0K");
  });
}

void clearPartOfLine(Door& d, int16_t row, int16_t column, int16_t width, int16_t background) {
  trapErrors(d, [&] {
    d.st.location = kLocClearLine;
    if (row < 1 || row > kTextRows || column < 1 || column > kConsoleCols) return;
    if (column + width > kConsoleCols) return;
    clearStretch(d, row, column, background,
                 std::string(static_cast<size_t>(width > 0 ? width : 0), ' '));
  });
}

}  // namespace door
