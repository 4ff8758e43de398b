// The daily maintenance: the events file rewritten without the events whose last day has
// passed, each removal noted in the activity log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "app/logs/activity_log.h"

namespace app::maintenance {

struct MaintenanceOptions {
  double today = 0;  // today's date serial, no time part
  // Called once the events file is found and before it is rewritten (the stand-by message on
  // the caller's screen).
  std::function<void()> standBy{};
  // The folders the door writes files in (USERS, AFILES, the bulletins', the drop file's):
  // temporary copies and upload folders an interrupted call left there, last changed before
  // `leftoversBefore` (seconds since the epoch as the file system keeps them), are removed.
  std::vector<std::string> leftoverFolders{};
  int64_t leftoversBefore = 0;
};

// A temporary file or upload folder this old is an interrupted call's, never a live one's.
inline constexpr int64_t kLeftoverSeconds = 3600;

// Purges the expired events (today >= `endDate`) and the records marked killed.
// Returns true when any event was dropped, which sets the call's `eventsChanged`.
bool dailyMaintenance(const events::EventsPaths& paths, logs::ActivityLog& log,
                      const MaintenanceOptions& options);

}  // namespace app::maintenance
