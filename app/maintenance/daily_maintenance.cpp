// The purge of past events.
#include "app/maintenance/daily_maintenance.h"

#include "app/logs/activity_lines.h"
#include "base/files.h"

namespace app::maintenance {

bool dailyMaintenance(const events::EventsPaths& paths, logs::ActivityLog& log,
                      const MaintenanceOptions& options) {
  int leftovers = 0;
  for (const std::string& folder : options.leftoverFolders)
    leftovers += base::files::removeLeftovers(folder, options.leftoversBefore, ".upload-");
  if (leftovers > 0) logs::writeLine(log, logs::leftoversRemovedLine(leftovers));
  if (!events::eventsFilePresent(paths)) {
    logs::writeLine(log, logs::separatorLine());
    return false;
  }
  logs::writeLine(log, logs::maintenanceLine());
  logs::writeLine(log, logs::separatorLine());
  if (options.standBy) options.standBy();
  const double today = options.today;
  // A record marked killed goes too: a pack that a crash or a full disk cut short is finished.
  const auto dropped = events::rewriteEvents(paths, [today](const events::EventRecord& r) {
    return r.deletedFlag == 0 && !events::isExpired(r, today);
  });
  for (const events::DroppedRecord& d : dropped)
    logs::writeLine(log, logs::deletedRecordLine(d.position, d.record.eventName));
  return !dropped.empty();
}

}  // namespace app::maintenance
