// The caller's screen given back after a chat or a shell: the pause prompt, then the saved copy
// of the console's rows 1-23 sent again run by run of one attribute.
#include "door/sysop/caller_screen.h"

#include <string>

#include "door/input/pause_prompts.h"
#include "door/output/output.h"

namespace door {

namespace {

// The colours of an attribute byte as show text takes them.
TextOptions coloursOf(uint8_t attr) {
  return {.fg = static_cast<int16_t>(attr & 0x0F),
          .bg = static_cast<int16_t>((attr >> 4) & 0x07),
          .blink = (attr & 0x80) != 0};
}

}  // namespace

void returnToCaller(Door& d, const ScreenCells& saved, int16_t row, int16_t column,
                    const std::string& inputText, SysopKeys sysopKeys) {
  pausePromptWith(d, sysopKeys);
  resendScreen(d, saved);
  d.st.cursorRow = row;
  d.st.cursorColumn = column;
  showText(d, "", {.row = row, .column = column});
  d.st.inputText = inputText;
}

void resendScreen(Door& d, const ScreenCells& saved) {
  clearScreen(d, kBlackScreen);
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
      showText(d, run, coloursOf(runAttr));
      showText(d, std::string(1, static_cast<char>(cell.ch)), coloursOf(cell.attr));
      run.clear();
      runAttr = cell.attr;
    }
    TextOptions last = coloursOf(runAttr);
    last.newLine = row < kTextRows;
    showText(d, run, last);
  }
}

}  // namespace door
