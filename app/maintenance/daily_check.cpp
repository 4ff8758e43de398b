// The check record's update and the decision to run the maintenance.
#include "app/maintenance/daily_check.h"

#include <cstdint>

#include "app/logs/activity_lines.h"
#include "app/maintenance/check_file.h"
#include "app/maintenance/daily_maintenance.h"
#include "base/error.h"
#include "base/files.h"

namespace app::maintenance {

namespace {

// A failure of the day's work: logged (when the log can still be written) and returned.
void noteFailure(DailyCheckResult& result, logs::ActivityLog& log, const base::DoorError& e) {
  result.maintenanceFailed = true;
  result.failure = e.what();
  try {
    logs::writeLine(log, logs::maintenanceFailedLine(e.number()));
  } catch (const base::DoorError&) {
    // The log is on the same full disk; the sysop still reads the reason on standard error.
  }
}

DailyCheckResult checkTheDay(const events::EventsPaths& paths, logs::ActivityLog& log,
                             const DailyCheckOptions& options) {
  const double today = base::todaySerial(options.now);
  base::files::LockedFile check(options.checkFile, base::files::LockedFile::Mode::Exclusive);
  CheckRecord r;
  bool due = false;
  if (check.size() > 0) {
    // A file shorter than the record is read as if padded with zero bytes.
    r = decodeCheckRecord(check.readUpTo(0, kCheckRecordSize));
    r.reserved = 0;
    r.prefix = "TW";
    r.version = 2.2f;
    r.storedBbsName = options.bbsName;
    if (r.runCount < INT16_MAX) ++r.runCount;  // a busy board keeps starting at the top
    due = r.lastCheckDate != today;
    logs::writeLine(log, logs::separatorLine());
    logs::writeLine(log, logs::lastCheckLine(r.lastCheckDate, today));
    // The day is recorded as done only once its maintenance has finished (below).
    if (!due) r.lastCheckDate = today;
  } else {
    r.firstRunTime = base::nowSerial(options.now);
    r.runCount = 1;
    r.lastCheckDate = today;
    r.storedBbsName = options.bbsName;
  }
  check.writeAt(0, encodeCheckRecord(r));
  check.sync();

  DailyCheckResult result;
  if (!due) {
    logs::writeLine(log, logs::separatorLine());
    return result;
  }
  // A maintenance that fails (a full disk, a folder it may not write) leaves the day to do: the
  // call goes on, and the next call of the day tries again. So does one killed on its way.
  result.maintenanceRan = true;
  try {
    result.eventsChanged =
        dailyMaintenance(paths, log,
                         {.today = today,
                          .standBy = options.standBy,
                          .leftoverFolders = options.leftoverFolders,
                          // The check file was just written: its time is "now" as the folders' file
                          // system keeps it, whatever this machine's clock says.
                          .leftoversBefore = check.changedAt() - kLeftoverSeconds});
    r.lastCheckDate = today;
    check.writeAt(0, encodeCheckRecord(r));
    check.sync();
  } catch (const base::DoorError& e) {
    noteFailure(result, log, e);
  }
  return result;
}

}  // namespace

DailyCheckResult dailyCheck(const events::EventsPaths& paths, logs::ActivityLog& log,
                            const DailyCheckOptions& options) {
  // A check file that cannot be kept (a folder, a FIFO or another user's file in its place)
  // stops the day's work, never the call.
  try {
    return checkTheDay(paths, log, options);
  } catch (const base::DoorError& e) {
    DailyCheckResult result;
    noteFailure(result, log, e);
    return result;
  }
}

}  // namespace app::maintenance
