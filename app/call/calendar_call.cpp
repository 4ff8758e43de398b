// The calendar's call state: the bulletin settings drawn from it, and the inactivity log-off.
#include "app/call/calendar_call.h"

#include "app/logs/inactivity_logoff.h"
#include "base/convert.h"
#include "door/end_call.h"
#include "door/output.h"

namespace app {

bulletins::BulletinSettings bulletinSettings(const CalendarCall& call) {
  const CalendarSettings& s = call.settings;
  return {
      .programTitle = call.d.st.programTitle,
      .programVersion = call.d.st.programVersion,
      .bbsName = call.d.st.bbsName,
      .bbsType = s.bbsType,
      .ansiBulletinFile = s.ansiBulletinFile,
      .asciiBulletinFile = s.asciiBulletinFile,
      .eventsList = base::toUpper(s.eventsListOption) == "Y",
      .eventsListFile = s.eventsListFile,
      .eventsListHeaderFile = s.eventsListHeaderFile,
      .asciiBulletinFirstLine = s.asciiBulletinFirstLine,
      .bulletinLastLine = s.bulletinLastLine,
      .rip = call.ripWanted,
      .ripBulletinFile = call.ripBulletinFile,
      .workDirectory = call.workDirectory,
  };
}

void logOffForInactivity(CalendarCall& call) {
  door::clearScreen(call.d, 0);
  logs::logOffForInactivity(call.activityLog, call.eventsChanged, call.workDirectory);
  call.d.caller.color = call.startupColor;
  door::endCall(call.d, "Y");
}

}  // namespace app
