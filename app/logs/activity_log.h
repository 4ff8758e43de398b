// The BBS activity log of this node, ACTIVITY.<node> in the activity-log directory: opened at
// start-up, kept open for the call, every line appended whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/files.h"

namespace app::logs {

// "ACTIVITY." + the node: its digits only with Wildcat!-style names, else at least three digits.
std::string activityLogName(int nodeNumber, bool wildcatNames);
// The directory, a "\" unless it already ends with one, and the file name.
std::string activityLogPath(std::string_view directory, int nodeNumber, bool wildcatNames);

struct ActivityLog {
  std::unique_ptr<base::files::AppendFile> file;  // empty once closed
};

struct ActivityLogOpening {
  std::string directory{};  // `activityLogDirectory`
  int nodeNumber = 1;
  std::string workDirectory = ".";  // where the WILDCAT.4 marker is looked for
  std::string programTitle = "Tidewell Calendar";
  std::string programVersion = " v2.2";
  std::string userName{};
  int32_t userRecordNumber = 0;
  base::LocalTime now{};
};

// Opens the log for appending and writes the two entry lines. A missing or unwritable directory
// throws DoorError.
ActivityLog openActivityLog(const ActivityLogOpening& opening);
// Appends one line (a line end is added) in one write. Writing to a closed log throws
// DoorError(52).
void writeLine(ActivityLog& log, std::string_view line);
void closeActivityLog(ActivityLog& log);

}  // namespace app::logs
