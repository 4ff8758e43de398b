// The activity log's name, opening, lines and closing.
#include "app/logs/activity_log.h"

#include "app/events/file_helpers.h"
#include "app/logs/activity_lines.h"
#include "base/error.h"

namespace app::logs {

// Names, opens, writes and closes the node's activity log. openActivityLog picks the name style
// from the WILDCAT.4 marker and sends the entry lines through writeLine before handing the log
// back. The file pointer doubles as the open mark: closeActivityLog empties it, after which
// writeLine throws.
std::string activityLogName(int nodeNumber, bool wildcatNames) {
  std::string digits = std::to_string(nodeNumber);
  // Node 7 gives "007" and node 1234 stays whole.
  if (!wildcatNames && nodeNumber >= 0 && digits.size() < 3)
    digits.insert(0, 3 - digits.size(), '0');
  return "ACTIVITY." + digits;
}

std::string activityLogPath(std::string_view directory, int nodeNumber, bool wildcatNames) {
  std::string path(directory);
  // The empty test comes first because back() on an empty string is undefined.
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  return path + activityLogName(nodeNumber, wildcatNames);
}

ActivityLog openActivityLog(const ActivityLogOpening& o) {
  const bool wildcat = events::directoryHas(o.workDirectory + "/WILDCAT.4");
  ActivityLog log;
  log.file = std::make_unique<base::files::AppendFile>(
      activityLogPath(o.directory, o.nodeNumber, wildcat));
  writeLine(log, doorBannerLine(o.programTitle, o.programVersion));
  writeLine(log, enteredLine(o.userName, o.userRecordNumber, o.now));
  return log;
}

void writeLine(ActivityLog& log, std::string_view line) {
  if (!log.file) throw base::DoorError(base::kBadFileNumber, "the activity log is closed");
  log.file->append(std::string(line) + "\r\n");
}

void closeActivityLog(ActivityLog& log) {
  log.file.reset();
}

}  // namespace app::logs
