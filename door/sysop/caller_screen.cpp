// The caller's screen given back after a chat or a shell: the pause prompt, then the saved copy
// of the console's rows 1-23 sent again run by run of one attribute.
#include "door/sysop/caller_screen.h"

#include "door/output.h"
#include "door/pause_prompts.h"

namespace door {

namespace {

// Shows a run of characters in the colour of an attribute byte.
void showRun(Door& d, const std::string& run, uint8_t attr, int16_t newLineAfter) {
  const int16_t foreground = attr & 0x0F;
  const int16_t background = (attr >> 4) & 0x07;
  const int16_t blink = (attr & 0x80) ? 1 : 0;
  showText(d, run, foreground, background, blink, 0, 0, 0, newLineAfter, 0, 0, 0);
}

}  // namespace

void returnToCaller(Door& d, const ScreenCells& saved, int16_t row, int16_t column,
                    const std::string& inputText) {
  pausePrompt(d);
  resendScreen(d, saved);
  d.st.cursorRow = row;
  d.st.cursorColumn = column;
  showText(d, "", 15, 0, 0, 0, row, column, 0, 0, 0, 0);
  d.st.inputText = inputText;
}

void resendScreen(Door& d, const ScreenCells& saved) {
  clearScreen(d, 0);
  for (int row = 1; row <= kTextRows; ++row) {
    const Cell* cells = &saved[static_cast<size_t>(row - 1) * kConsoleCols];
    std::string run;
    uint8_t runAttr = cells[0].attr;
    for (int col = 0; col < kConsoleCols; ++col) {
      const Cell cell = cells[col];
      if (cell.attr == runAttr) {
        run += static_cast<char>(cell.ch);
        continue;
      }
      showRun(d, run, runAttr, 0);
      showRun(d, std::string(1, static_cast<char>(cell.ch)), cell.attr, 0);
      run.clear();
      runAttr = cell.attr;
    }
    showRun(d, run, runAttr, row < kTextRows ? 1 : 0);
  }
}

}  // namespace door
