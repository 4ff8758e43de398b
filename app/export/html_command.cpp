// The --export-html command: the configuration's BBS name and items, the events file, the page.
#include "app/export/html_command.h"

#include "app/configuration/configuration_items.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/files.h"
#include "door/door.h"
#include "door/host_terminal.h"

namespace app::exporting {

// Gathers what the page needs and hands it to writeHtmlCalendar: the configuration file gives the
// BBS name and the item lines, the environment gives the iCalendar file's name, and the current
// directory gives the events. The two helpers turn those values into HtmlOptions, and the command
// adds its result line to `out`. A base::DoorError from any of these steps becomes one line in
// `err` and the failure exit code.
std::string icsLinkOf(std::string_view icsFile) {
  // Cuts after the last slash, backslash or colon: both C:\WEB\CAL.ICS and C:CAL.ICS give CAL.ICS.
  // A name without a separator passes whole, and one that ends in a separator gives an empty link.
  const size_t cut = icsFile.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? icsFile : icsFile.substr(cut + 1));
}

HtmlOptions htmlOptionsOf(double today, std::string_view bbsName, std::string_view icsFile,
                          const CalendarSettings& settings) {
  return {.today = today,
          .bbsName = std::string(bbsName),
          .icsLink = icsLinkOf(icsFile),
          .mondayFirst = weeksStartOnMonday(settings)};
}

int runExportHtml(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  // Both elements are read without a size check, so the caller must pass at least two arguments.
  const std::string& configPath = arguments[0];
  const std::string& target = arguments[1];
  try {
    const LocalConfiguration config = readLocalConfiguration(configPath);
    const ItemsReading items = readCalendarItems(config.calendarLines, config.firstLineNumber,
                                                 {.defaultsForMissing = true});
    const HtmlCounts counts = writeHtmlCalendar(
        events::eventsPaths(base::files::currentDirectory()), target,
        htmlOptionsOf(base::todaySerial(base::SystemClock().now()), config.bbsName,
                      door::environmentValue("TIDEWELL_ICS"), items.settings));
    const std::string leftOut = counts.leftOut == 0
                                    ? std::string()
                                    : ", " + std::to_string(counts.leftOut) +
                                          " left out (their dates are not calendar dates)";
    out += target + ": " + std::to_string(counts.events) + " event(s) written" + leftOut + "\n";
    return 0;
  } catch (const base::DoorError& e) {
    err += "tidewell: --export-html " + configPath + " " + target + ": " + e.what() + "\n";
    return door::kFailureExitCode;
  }
}

}  // namespace app::exporting
