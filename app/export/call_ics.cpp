// The call's iCalendar file, written with its bulletins.
#include "app/export/call_ics.h"

#include "app/export/ics_module.h"
#include "base/clock.h"
#include "base/error.h"
#include "door/door.h"

namespace app::exporting {

// Exports the call's iCalendar file, or returns at once when no file is set; a DoorError keeps its
// number and gains the setting and file name in front of its text.
void writeCallIcsFile(const CalendarCall& call) {
  if (call.icsFile.empty()) return;
  const base::LocalTime now = door::now(call.d);
  try {
    exportThroughModule(
        call.paths, call.icsFile,
        {.today = base::todaySerial(now), .bbsName = call.d.st.bbsName, .stamp = utcStamp(now)});
  } catch (const base::DoorError& e) {
    throw base::DoorError(e.number(), "TIDEWELL_ICS " + call.icsFile + ": " + e.what());
  }
}

}  // namespace app::exporting
