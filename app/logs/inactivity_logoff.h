// The file side of the log-off for inactivity: the log line, closing the log, the change notice.
// The caller clears the screen first and, afterwards, restores the caller's colour setting and
// ends the call; the bulletins are not rewritten on this path.
#pragma once

#include <string_view>

#include "app/logs/activity_log.h"

namespace app::logs {

// Writes "+ Logged off for inactivity.", closes the activity log and, when the events changed
// during the call, leaves CHANGE.FIL in the work directory.
void logOffForInactivity(ActivityLog& log, bool eventsChanged, std::string_view workDirectory);

}  // namespace app::logs
