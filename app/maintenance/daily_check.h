// The daily check at start-up: TIDWEL.CHK brought up to date, and the daily maintenance run on
// the first start of a new day, on one node only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "app/logs/activity_log.h"
#include "base/clock.h"

namespace app::maintenance {

struct DailyCheckOptions {
  std::string checkFile = "TIDWEL.CHK";
  std::string bbsName{};
  base::LocalTime now{};
  std::function<void()> standBy{};             // passed to the maintenance
  std::vector<std::string> leftoverFolders{};  // passed to the maintenance
};

struct DailyCheckResult {
  bool maintenanceRan = false;
  bool eventsChanged = false;
  bool maintenanceFailed = false;  // the day is still to do
  std::string failure{};           // why, for the sysop
};

// Reads and rewrites the check record; when its last check date is not today (earlier or
// later), runs the daily maintenance, and records today only once it has finished. The check
// file stays locked until then, so of several nodes starting at once on a new day only the
// first runs it. A maintenance that fails is logged and reported in the result, not thrown.
DailyCheckResult dailyCheck(const events::EventsPaths& paths, logs::ActivityLog& log,
                            const DailyCheckOptions& options);

}  // namespace app::maintenance
