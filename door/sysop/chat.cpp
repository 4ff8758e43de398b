// The sysop chat on the caller's rows 1-23: the chat's own lines read by read input until the
// sysop presses Escape, its minutes given back, the caller's screen put back.
#include "door/sysop/chat.h"

#include <string>

#include "base/convert.h"
#include "door/console/attribute.h"
#include "door/output/output.h"
#include "door/screen/local_screen.h"
#include "door/status_rows.h"
#include "door/sysop/caller_screen.h"

namespace door {

void chat(Door& d, SysopKeys sysopKeys) {
  const bool displayWas = d.caller.localDisplay;
  d.caller.localDisplay = true;
  const ScreenCells saved = saveScreen(d);
  const int16_t row = d.st.cursorRow;
  const int16_t column = d.st.cursorColumn;
  const std::string typed = d.st.inputText;

  clearScreen(d, kBlackScreen);
  showText(d, "Sysop CHAT active at " + base::hhmm(now(d)), {.newLine = true});
  const int16_t startMinute = minuteOfDay(d);
  d.st.chatActive = true;
  d.st.cursorRow = 3;
  d.st.cursorColumn = 1;
  do {
    d.console.moveTo(d.st.cursorRow, d.st.cursorColumn);
    readInputWith(d, {.echoFg = 10, .autoEnter = true}, sysopKeys);
  } while (d.st.inputText != "\x1b");

  d.st.inputText.clear();
  newLines(d, 2);
  showText(d, "Sysop CHAT ended at " + base::hhmm(now(d)), {.newLine = true});
  int minutes = minuteOfDay(d) - startMinute;
  if (minutes < 0) minutes += 1440;
  d.caller.timeAdjustment = base::toInt16(static_cast<double>(d.caller.timeAdjustment) - minutes);
  redrawStatusRows(d);

  d.st.chatActive = false;
  d.caller.localDisplay = displayWas;
  if (!d.caller.localDisplay) {
    d.console.setAttr(kWhiteOnBlack);
    d.console.setFullScreen(true);
    d.console.clearAll(kWhiteOnBlack);
  }
  returnToCaller(d, saved, row, column, typed, sysopKeys);
}

}  // namespace door
