// The sysop chat on the caller's rows 1-23 and the repaint of the caller's screen from a saved
// copy of the console (its rows 1-23) after a chat or a shell.
#include <string>

#include "base/convert.h"
#include "door/display.h"
#include "door/prtico.h"
#include "door/screenutil.h"
#include "door/status.h"

namespace door {

namespace {

constexpr uint8_t kWhiteOnBlack = 0x0F;

// Shows a run of characters in the colour of an attribute byte.
void showRun(Door& d, const std::string& run, uint8_t attr, int16_t newLineAfter) {
  // The low four bits are the foreground, the next three the background, the top bit blink: 0x9E
  // gives foreground 14, background 1, blinking.
  const int16_t foreground = attr & 0x0F;
  const int16_t background = (attr >> 4) & 0x07;
  const int16_t blink = (attr & 0x80) ? 1 : 0;
  showText(d, run, foreground, background, blink, 0, 0, 0, newLineAfter, 0, 0, 0);
}

}  // namespace

void chat(Door& d) {
  const bool displayWas = d.caller.localDisplay;
  d.caller.localDisplay = true;
  // The screen, cursor and half-typed answer are all copied before clearScreen, since the chat
  // overwrites each of them and returnToCaller needs them back.
  const ScreenCells saved = saveScreen(d);
  const int16_t row = d.st.cursorRow;
  const int16_t column = d.st.cursorColumn;
  const std::string typed = d.st.inputText;

  clearScreen(d, 0);
  showText(d, "Sysop CHAT active at " + base::hhmm(now(d)), 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  const int16_t startMinute = minuteOfDay(d);
  d.st.chatActive = true;
  d.st.cursorRow = 3;
  d.st.cursorColumn = 1;
  // Each pass reads one entry; the chat ends when the entry is exactly an escape character.
  do {
    d.console.moveTo(d.st.cursorRow, d.st.cursorColumn);
    readInput(d, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  } while (d.st.inputText != "\x1b");

  d.st.inputText.clear();
  newLines(d, 2);
  showText(d, "Sysop CHAT ended at " + base::hhmm(now(d)), 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  int minutes = minuteOfDay(d) - startMinute;
  // Corrects a chat that crosses midnight: from minute 1435 to minute 5 gives -1430, and adding
  // 1440 makes 10.
  if (minutes < 0) minutes += 1440;
  // Takes the chat's minutes off the adjustment: 0 becomes -10 after ten minutes. The sum is done
  // in double before it is narrowed to 16 bits.
  d.caller.timeAdjustment = base::toInt16(static_cast<double>(d.caller.timeAdjustment) - minutes);
  redrawStatusRows(d);

  d.st.chatActive = false;
  d.caller.localDisplay = displayWas;
  // The display was switched on just for the chat; if it was off before, the console is blanked
  // again.
  if (!d.caller.localDisplay) {
    d.console.setAttr(kWhiteOnBlack);
    d.console.setFullScreen(true);
    d.console.clearAll(kWhiteOnBlack);
  }
  returnToCaller(d, saved, row, column, typed);
}

void returnToCaller(Door& d, const ScreenCells& saved, int16_t row, int16_t column,
                    const std::string& inputText) {
  pausePrompt(d);
  resendScreen(d, saved);
  d.st.cursorRow = row;
  d.st.cursorColumn = column;
  showText(d, "", 15, 0, 0, 0, row, column, 0, 0, 0, 0);
  // Put back last, after the pause prompt and the repaint, so that neither can disturb the answer
  // being typed.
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
      // Cells of one colour are gathered and sent together. At a change, the gathered run goes
      // out, the changed cell follows by itself, and a new run starts empty in its colour: "AA"
      // then "BC" is sent as "AA", "B", "C".
      if (cell.attr == runAttr) {
        run += static_cast<char>(cell.ch);
        continue;
      }
      showRun(d, run, runAttr, 0);
      showRun(d, std::string(1, static_cast<char>(cell.ch)), cell.attr, 0);
      run.clear();
      runAttr = cell.attr;
    }
    // The last text row gets no line end, which could scroll the repainted screen up by one.
    showRun(d, run, runAttr, row < kTextRows ? 1 : 0);
  }
}

}  // namespace door
