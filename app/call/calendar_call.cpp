// The calendar's call state: the bulletin settings drawn from it, and the inactivity log-off.
#include "app/call/calendar_call.h"

#include "app/configuration/configuration_items.h"
#include "app/logs/inactivity_logoff.h"
#include "base/convert.h"
#include "door/call/end_call.h"
#include "door/output/output.h"

namespace app {

bulletins::BulletinSettings bulletinSettings(const CalendarCall& call) {
  bulletins::BulletinSettings b =
      bulletinSettingsOf(call.settings, call.d.st.bbsName, call.workDirectory);
  b.programTitle = call.d.st.programTitle;
  b.programVersion = call.d.st.programVersion;
  b.rip = call.ripWanted;
  b.ripBulletinFile = call.ripBulletinFile;
  return b;
}

bulletins::BulletinSettings bulletinSettingsOf(const CalendarSettings& s,
                                               const std::string& bbsName,
                                               const std::string& workDirectory) {
  const bool rip = base::toUpper(s.ripOption) == "RIP";
  return {
      .bbsName = bbsName,
      .bbsType = s.bbsType,
      .ansiBulletinFile = s.ansiBulletinFile,
      .asciiBulletinFile = s.asciiBulletinFile,
      .eventsList = base::toUpper(s.eventsListOption) == "Y",
      .eventsListFile = s.eventsListFile,
      .eventsListHeaderFile = s.eventsListHeaderFile,
      .asciiBulletinFirstLine = s.asciiBulletinFirstLine,
      .bulletinLastLine = s.bulletinLastLine,
      .rip = rip,
      .ripBulletinFile = rip ? ripBulletinPath(s.ansiBulletinFile) : std::string(),
      .workDirectory = workDirectory,
  };
}

void logOffForInactivity(CalendarCall& call) {
  door::clearScreen(call.d, door::kBlackScreen);
  logs::logOffForInactivity(call.activityLog, call.eventsChanged, call.workDirectory);
  call.d.caller.color = call.startupColor;
  door::endCall(call.d, "Y");
}

}  // namespace app
