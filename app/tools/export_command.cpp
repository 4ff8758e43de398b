// The export command: the configuration's BBS name, the events file, and the iCalendar file.
#include "app/tools/export_command.h"

#include <unistd.h>

#include "app/events/events_file.h"
#include "app/export/icalendar_export.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/configuration/configuration_file.h"
#include "door/door.h"

namespace app::tools {

// Writes the live events to an iCalendar file, taking only the BBS name from the configuration.
// Both arguments must be present, because they are indexed straight away. The clock is read once,
// so the day and the stamp handed to the writer agree. A `base::DoorError` from any step becomes
// one line on `err` and the failure exit code.
int runExportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  const std::string& configPath = arguments[0];
  const std::string& target = arguments[1];
  const std::string directory = base::files::currentDirectory();
  try {
    const std::vector<std::string> lines = door::readConfigurationLines(configPath);
    // A configuration with fewer than two lines gives an empty BBS name instead of stopping the
    // export.
    const std::string bbsName = lines.size() >= 2 ? base::trim(lines[1]) : std::string();
    const base::LocalTime now = base::SystemClock().now();
    const exporting::IcsCalendar calendar = exporting::writeIcsFile(
        events::eventsPaths(directory), target,
        {.today = base::todaySerial(now), .bbsName = bbsName, .stamp = exporting::utcStamp(now)});
    out += target + ": " + std::to_string(calendar.events) + " event(s) written";
    if (calendar.leftOut > 0)
      out += ", " + std::to_string(calendar.leftOut) +
             " left out (their dates are not calendar dates)";
    out += "\n";
    return 0;
  } catch (const base::DoorError& e) {
    err += "tidewell: --export-ics " + configPath + " " + target + ": " + e.what() + "\n";
    return door::kFailureExitCode;
  }
}

}  // namespace app::tools
