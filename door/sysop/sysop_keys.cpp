// The sysop's keys on the local console: time and level changes, the help rows, the toggles,
// the shell, the chat, the caller sent back, the local display switch and PCBoard's next flag.
#include "door/sysop/sysop_keys.h"

#include "base/convert.h"
#include "door/call/end_call.h"
#include "door/console/attribute.h"
#include "door/status_rows.h"
#include "door/sysop/chat.h"
#include "door/sysop/shell.h"

namespace door {

namespace {

// Alt-N and Alt-X: the letter for the PCBoard's next action, or a blank to take it back.
void toggleSysopNext(Door& d, const char* letter) {
  if (!dropfiles::isPcboard(d.caller)) return;
  d.caller.sysopNext = d.caller.sysopNext == letter ? " " : letter;
  if (d.caller.localDisplay) redrawStatusRows(d);
}

}  // namespace

void sysopKey(Door& d, int code) {
  dropfiles::Caller& c = d.caller;
  switch (code) {
    case kKeyUp:
      c.timeAdjustment = base::toInt16(c.timeAdjustment - 5.0);
      redrawStatusRows(d);
      break;
    case kKeyDown:
      c.timeAdjustment = base::toInt16(c.timeAdjustment + 5.0);
      redrawStatusRows(d);
      break;
    case kKeyRight:
      c.securityLevel = base::toInt32(c.securityLevel + 1.0);
      redrawStatusRows(d);
      break;
    case kKeyLeft:
      c.securityLevel = base::toInt32(c.securityLevel - 1.0);
      redrawStatusRows(d);
      break;
    case kKeyHome:
      toggleHelpLine(d);
      break;
    case kKeyF3:
      c.printerOn = !c.printerOn;
      showHelpRows(d);
      break;
    case kKeyF4:
      c.pageBell = !c.pageBell;
      showHelpRows(d);
      break;
    case kKeyF7:
      c.callerAlarm = !c.callerAlarm;
      showHelpRows(d);
      break;
    case kKeyF5:
      shellToOs(d, &sysopKey);
      break;
    case kKeyF8:
      endCall(d, "Y");
    case kKeyF9:
      switchLocalDisplay(d);
      break;
    case kKeyF10:
      if (!d.st.chatActive) chat(d, &sysopKey);
      break;
    case kKeyAltN:
      toggleSysopNext(d, "N");
      break;
    case kKeyAltX:
      toggleSysopNext(d, "X");
      break;
    default:
      break;
  }
}

void switchLocalDisplay(Door& d) {
  if (d.caller.localDisplay) {
    d.caller.localDisplay = false;
    d.console.setFullScreen(true);
    d.console.setAttr(kWhiteOnBlack);
    d.console.clearAll(kWhiteOnBlack);
    d.console.setCursorVisible(false);
  } else {
    // The status rows' redraw blanks rows 24-25 and puts the cursor back at the tracked position.
    d.caller.localDisplay = true;
    d.console.setFullScreen(false);
    redrawStatusRows(d);
  }
}

}  // namespace door
