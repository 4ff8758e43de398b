// The bulletin writer's settings from the calendar's items and the call.
#include "app/bulletins/bulletin_settings.h"

#include "base/convert.h"

namespace app {

// Builds the bulletin writer's settings in two steps: the derivation from the calendar's items
// runs first, then the call overwrites the title, the version and both RIP fields. Those
// assignments must stay after the derivation, or its own values would win.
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
  // Case is ignored but blanks are not removed here, so "rip" counts and "RIP " does not. When
  // this is false the RIP path stays empty.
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

}  // namespace app
