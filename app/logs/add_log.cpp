// Pictures of the add-log entry.
#include "app/logs/add_log.h"

#include "base/convert.h"
#include "base/dates.h"
#include "base/files.h"

namespace app::logs {

namespace {

// A string field of the given width, both backslashes included.
std::string stringField(size_t width) {
  // The width counts both backslashes; a width below 2 would wrap round in size_t and ask for a
  // huge string.
  return "\\" + std::string(width - 2, ' ') + "\\";
}

}  // namespace

std::string addLogText(const AddLogEntry& e) {
  const std::string when = base::formatDate(base::nowSerial(e.now), "mmmm d, yyyy -=- h:mm AM/PM");
  std::string out;
  // The values stand in the order of the picture's fields, text first, then the int64_t for ###.
  out += base::usingPicture("NAME : " + stringField(26) + "                 NODE : ###",
                            {std::string_view(e.userName), int64_t{e.nodeNumber}});
  out += "\r\n";
  out += base::usingPicture("DATE/TIME : " + stringField(35), {std::string_view(when)});
  out += "\r\n";
  out += base::usingPicture("ADD EVENT : " + stringField(30) + "        RECORD ###",
                            {std::string_view(e.eventName), int64_t{e.recordNumber}});
  out += "\r\n";
  out += "<<<" + std::string(55, '\xC4') + ">>>\r\n";
  return out;
}

void appendAddLog(std::string_view addLogFile, const AddLogEntry& entry) {
  // The entry is complete before the file is touched, so its four lines go out as one piece.
  base::files::append(addLogFile, addLogText(entry));
}

}  // namespace app::logs
