// The call's iCalendar file and web page, written with its bulletins.
#include "app/export/call_exports.h"

#include <string>

#include "app/export/html_calendar.h"
#include "app/export/html_command.h"
#include "app/export/ics_module.h"
#include "base/clock.h"
#include "base/error.h"
#include "door/door.h"

namespace app::exporting {

// Writes the two files a call keeps, each passed over when its setting is empty. A DoorError is
// thrown again with its number kept and the setting and file put before its text. Since the
// iCalendar file goes first, a failure there leaves the web page unwritten for that call.
void writeCallIcsFile(const CalendarCall& call) {
  if (call.icsFile.empty()) return;
  // One clock reading feeds both the day and the stamp, so they cannot fall on different sides of
  // midnight.
  const base::LocalTime now = door::now(call.d);
  try {
    exportThroughModule(
        call.paths, call.icsFile,
        {.today = base::todaySerial(now), .bbsName = call.d.st.bbsName, .stamp = utcStamp(now)});
  } catch (const base::DoorError& e) {
    throw base::DoorError(e.number(), "TIDEWELL_ICS " + call.icsFile + ": " + e.what());
  }
}

void writeCallHtmlFile(const CalendarCall& call) {
  if (call.htmlFile.empty()) return;
  try {
    writeHtmlCalendar(call.paths, call.htmlFile,
                      htmlOptionsOf(base::todaySerial(door::now(call.d)), call.d.st.bbsName,
                                    call.icsFile, call.settings));
  } catch (const base::DoorError& e) {
    throw base::DoorError(e.number(), "TIDEWELL_HTML " + call.htmlFile + ": " + e.what());
  }
}

void writeCallExports(const CalendarCall& call) {
  writeCallIcsFile(call);
  writeCallHtmlFile(call);
}

}  // namespace app::exporting
