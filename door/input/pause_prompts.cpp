// The pause prompts on the caller's row 23: a coloured, centred prompt for an ANSI caller and a
// blank-padded one for any other; the row cleared again afterwards.
#include "door/input/pause_prompts.h"

#include <string>

#include "door/output/output.h"
#include "door/screen/line_clear.h"

namespace door {

// Shows a prompt, waits in readInputWith for the answer and then, for an ANSI caller, wipes the
// prompt and sets the tracked cursor back. When the cursor stands on the prompt's own row, a new
// line comes first, and only then is the position saved for the way back. A caller without ANSI
// gets the prompt in the running text, where nothing is erased or restored.
void pausePromptWith(Door& d, SysopKeys sysopKeys) {
  if (d.st.cursorRow == kTextRows) newLines(d, 1);
  const int16_t row = d.st.cursorRow;
  const int16_t column = d.st.cursorColumn;
  if (d.caller.ansi) {
    clearToEndOfLine(d, kTextRows, 1, 0);
    showText(d, " Press (%}ENTER}) to Continue ",
             {.fg = 12, .row = kTextRows, .column = 1, .centre = true, .markup = true});
  } else {
    if (d.st.cursorRow < kTextRows) newLines(d, 1);
    showText(d, std::string(27, ' ') + " Press (ENTER) to Continue ");
  }
  // Makes finishField leave out the new line that would otherwise follow the answer.
  d.st.skipNextNewline = true;
  readInputWith(d, {.maxLength = 80, .echoFg = 0, .echo = false}, sysopKeys);
  if (d.caller.ansi) {
    clearToEndOfLine(d, kTextRows, 1, 0);
    d.st.cursorRow = row;
    d.st.cursorColumn = column;
  }
}

void pauseOrExitPromptWith(Door& d, SysopKeys sysopKeys) {
  if (d.st.cursorRow == kTextRows) {
    newLines(d, 1);
  } else {
    clearToEndOfLine(d, kTextRows, 1, 0);
  }
  const int16_t row = d.st.cursorRow;
  const int16_t column = d.st.cursorColumn;
  if (d.caller.ansi) {
    showText(d, " Press (%}ENTER}) to Continue or (%}E}) to Exit ",
             {.fg = 12, .row = kTextRows, .column = 1, .centre = true, .markup = true});
  } else {
    if (d.st.cursorRow < kTextRows) newLines(d, 1);
    showText(d, std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
             {.newLine = true});
  }
  d.st.skipNextNewline = true;
  // With autoEnter at length 1, whichever printable key comes first ends the wait, not just E;
  // Enter alone leaves inputText empty.
  readInputWith(d, {.maxLength = 1, .echoFg = 10, .autoEnter = true, .echo = false}, sysopKeys);
  if (d.caller.ansi) {
    clearToEndOfLine(d, kTextRows, 1, 0);
    d.st.cursorRow = row;
    d.st.cursorColumn = column;
  }
}

}  // namespace door
