// Creating the change notice.
#include "app/logs/change_notice.h"

#include "base/files.h"

namespace app::logs {

// Builds the notice's path and writes an empty file there; its presence is the whole message.
std::string changeNoticePath(std::string_view workDirectory) {
  return std::string(workDirectory) + "/CHANGE.FIL";
}

void leaveChangeNotice(std::string_view workDirectory) {
  base::files::writeAll(changeNoticePath(workDirectory), "");
}

}  // namespace app::logs
