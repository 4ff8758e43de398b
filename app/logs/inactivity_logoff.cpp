// The log-off for inactivity, on the files.
#include "app/logs/inactivity_logoff.h"

#include "app/logs/activity_lines.h"
#include "app/logs/change_notice.h"

namespace app::logs {

void logOffForInactivity(ActivityLog& log, bool eventsChanged, std::string_view workDirectory) {
  writeLine(log, inactivityLine());
  closeActivityLog(log);
  if (eventsChanged) leaveChangeNotice(workDirectory);
}

}  // namespace app::logs
