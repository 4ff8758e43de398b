// The import command: the configuration, the feed read and checked whole, the import, and the
// bulletins and iCalendar file rewritten after a change.
#include "app/tools/import_command.h"

#include <unistd.h>

#include <random>

#include "app/bulletins/bulletin_settings.h"
#include "app/bulletins/bulletin_writer.h"
#include "app/call/calendar_call.h"
#include "app/configuration/configuration_items.h"
#include "app/events/events_file.h"
#include "app/export/icalendar_export.h"
#include "app/import/feed_import.h"
#include "app/import/ics_feed.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/configuration/configuration_file.h"
#include "door/door.h"
#include "door/host_terminal.h"

namespace app::tools {

namespace {

// Brings an iCalendar feed into the events file in stages, so that a bad feed is refused before
// anything is written. The arguments, the configuration and the USERS folder come first, then the
// feed is read whole and its name settled, and only then does the import run. The bulletins and
// the optional iCalendar file depend on the import's result and are rewritten only after a change.
// One reading of the clock serves all these stages, so they agree on what today is.
constexpr size_t kMaxFeedBytes = 16 * 1024 * 1024;

// Joins the non-zero counts with commas: 2 without a start and 1 cancelled give "2 without a start
// date or UID, 1 cancelled". All zeros give an empty string, which the caller uses to drop the
// "skipped" part. `past` is a separate parameter because it is counted by the import, the others
// by the feed reader.
std::string skippedText(const importing::SkippedEvents& s, int past) {
  std::string text;
  const auto part = [&](int n, const char* what) {
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + what;
  };
  part(s.noStart, "without a start date or UID");
  part(past, "starting in the past");
  part(s.tooOften, "repeating daily or more often");
  part(s.cancelled, "cancelled");
  return text;
}

}  // namespace

int runImportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  const std::string& configPath = arguments[0];
  const std::string& feedPath = arguments[1];
  const std::string prefix = "tidewell: --import-ics " + feedPath + ": ";
  std::string asName;
  if (arguments.size() == 4) {
    // The name is trimmed only for this test, so a name of spaces gets the usage line; `asName`
    // keeps it as typed.
    if (arguments[2] != "--as" || base::trim(arguments[3]).empty()) {
      err += "tidewell: usage: tidewell --import-ics TIDWEL.CFG FILE [--as NAME]\n";
      return door::kFailureExitCode;
    }
    asName = arguments[3];
  }
  const std::string directory = base::files::currentDirectory();
  try {
    const std::vector<std::string> lines = door::readConfigurationLines(configPath);
    const std::string bbsName = lines.size() >= 2 ? base::trim(lines[1]) : std::string();
    const LocalConfiguration local = readLocalConfiguration(configPath);
    const CalendarSettings settings =
        readCalendarItems(local.calendarLines, local.firstLineNumber).settings;
    const events::EventsPaths paths = events::eventsPaths(directory);
    // Tested before the feed is opened; the throw is caught below and reported like any other
    // failure.
    if (!base::files::isDirectory(paths.usersDirectory))
      throw base::DoorError(base::kPathNotFound, "the USERS folder is missing: " +
                                                     base::files::hostPath(paths.usersDirectory));

    // A regular file is asked for, with the 16 MiB limit, since the whole text is held in memory.
    const std::string text = base::files::readRegularFile(feedPath, kMaxFeedBytes);
    const base::LocalTime now = base::SystemClock().now();
    const double today = base::todaySerial(now);
    const importing::FeedReading feed = importing::readFeed(text, {.today = today});
    if (!feed.read) {
      err += prefix + "line " + std::to_string(feed.errorLine) + ": " + feed.error +
             "; nothing was changed\n";
      return door::kFailureExitCode;
    }
    // A name given with --as wins over the calendar's own.
    const std::string feedName = asName.empty() ? feed.calendarName : asName;
    // The test is on the poster made from the name, not on the name itself, because the poster is
    // what the events are filed under.
    if (importing::feedPoster(feedName).empty()) {
      err +=
          prefix +
          "the feed does not name its calendar (X-WR-CALNAME); name it with --as NAME; nothing was "
          "changed\n";
      return door::kFailureExitCode;
    }
    const importing::ImportResult r = importing::importFeed(
        paths, feed, {.today = today, .feedName = feedName, .seed = std::random_device{}()});
    out += feedPath + ": feed " + importing::feedPoster(feedName) + ": " + std::to_string(r.added) +
           " added, " + std::to_string(r.updated) + " updated, " + std::to_string(r.killed) +
           " killed, " + std::to_string(r.unchanged) + " unchanged";
    const std::string skipped = skippedText(feed.skipped, r.past);
    if (!skipped.empty()) out += "; skipped: " + skipped;
    out += "\n";
    // An import that finds everything unchanged leaves the bulletins and the iCalendar file
    // untouched.
    if (r.changed()) {
      bulletins::writeBulletins(paths, bulletinSettingsOf(settings, bbsName, directory),
                                {.today = today});
      const std::string icsFile = door::environmentValue("TIDEWELL_ICS");
      if (!icsFile.empty())
        exporting::writeIcsFile(
            paths, icsFile,
            {.today = today, .bbsName = bbsName, .stamp = exporting::utcStamp(now)});
    }
    return 0;
  } catch (const base::DoorError& e) {
    // A failure while rewriting the bulletins or the iCalendar file also arrives here, after the
    // counts went to `out`, so a failure code can follow a full report.
    err += prefix + e.what() + "\n";
    return door::kFailureExitCode;
  }
}

}  // namespace app::tools
