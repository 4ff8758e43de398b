// The import command: the configuration, the feed read and checked whole, the import, and the
// bulletins and iCalendar file rewritten after a change.
#include "app/tools/import_command.h"

#include <unistd.h>

#include <charconv>
#include <optional>
#include <random>
#include <utility>

#include "app/bulletins/bulletin_settings.h"
#include "app/bulletins/bulletin_writer.h"
#include "app/bulletins/owed_bulletins.h"
#include "app/call/calendar_call.h"
#include "app/configuration/configuration_items.h"
#include "app/events/events_file.h"
#include "app/export/html_calendar.h"
#include "app/export/html_command.h"
#include "app/export/icalendar_export.h"
#include "app/import/feed_import.h"
#include "app/import/feed_text.h"
#include "app/import/ics_feed.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/configuration/configuration_file.h"
#include "door/door.h"
#include "door/host_terminal.h"
#include "serial/charset/cp437.h"

namespace app::tools {

namespace {

// Merges a calendar feed into the events file in stages, and each must pass before the next
// begins. Arguments and names are checked first, then the configuration and the USERS folder, then
// the feed is parsed under two bounds taken from the environment. Nothing is handed to importFeed
// until the feed has parsed and has a usable name. The summary is appended to `out` before the
// bulletins are attempted, so a failure there returns the failure code with the import's counts
// already reported. A DoorError thrown inside the try block becomes one line on `err`.
constexpr size_t kMaxFeedBytes = 16 * 1024 * 1024;  // the help's "16 MB"
constexpr std::string_view kMostPerEventName = "TIDEWELL_FEED_EVENT_MOST";
constexpr std::string_view kMostPerFeedName = "TIDEWELL_FEED_MOST";

// A bound the sysop may set in the environment: a whole number from 1, else the default.
std::optional<int> boundFrom(std::string_view name, int fallback, std::string& err) {
  // A variable that is unset, empty or blank gives the fallback, which is no error.
  const std::string value = base::trim(door::environmentValue(name));
  if (value.empty()) return fallback;
  int n = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The whole value must be the number: "12x" stops before its end, "0" is below 1, and a number
  // too large for an int comes back as a range fault. Each is refused rather than quietly replaced
  // by the fallback.
  if (fault == std::errc() && end == value.data() + value.size() && n >= 1) return n;
  err += "tidewell: --import-ics: " + std::string(name) + " is \"" +
         base::controlBytesAsBlanks(value) + "\": a whole number from 1 is due\n";
  return std::nullopt;
}

// `past` comes separately because the import counts those events, while the other counts come from
// reading the feed. An empty result means nothing was skipped, and the caller then leaves out the
// "skipped" clause.
std::string skippedText(const importing::SkippedEvents& s, int past,
                        const importing::FeedOptions& bounds) {
  std::string text;
  // Zero counts add nothing, and the comma goes in only once there is text before it: 2 without a
  // start, 0 past and 1 cancelled give "2 without a start date or UID, 1 cancelled".
  const auto part = [&](int n, const char* what) {
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + what;
  };
  part(s.noStart, "without a start date or UID");
  part(past, "starting in the past");
  part(s.tooOften, "repeating daily or more often");
  part(s.cancelled, "cancelled");
  // These two reasons quote the bound in force and the variable that sets it, so the sysop can see
  // what to raise.
  const std::string perEvent = "occurrences past the " + std::to_string(bounds.mostPerEvent) +
                               " one event may have (" + std::string(kMostPerEventName) + ")";
  const std::string perFeed = "past the " + std::to_string(bounds.mostPerFeed) +
                              " events a feed may have (" + std::string(kMostPerFeedName) + ")";
  part(s.beyondEvent, perEvent.c_str());
  part(s.beyondFeed, perFeed.c_str());
  return text;
}

// The terminal's character set, from the locale the sysop's shell sets.
importing::Charset terminalCharset() {
  // The order is the locale's own precedence: LC_ALL overrides LC_CTYPE, which overrides LANG. An
  // empty variable counts as unset, so an empty LC_ALL still lets LANG decide.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = door::environmentValue(name);
    if (!value.empty()) return importing::charsetOfLocale(value);
  }
  return importing::Charset::ascii;
}

}  // namespace

int runImportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  const std::string& configPath = arguments[0];
  const std::string& feedPath = arguments[1];
  const std::string prefix = "tidewell: --import-ics " + feedPath + ": ";
  const importing::Charset charset = terminalCharset();
  std::string asName;
  std::string feedId;
  // Options come in pairs after the two paths, hence the step of 2. An unknown option, a missing
  // or blank value, or the same option given twice ends in the usage line; the repeat is noticed
  // because its value is already filled.
  for (size_t i = 2; i < arguments.size(); i += 2) {
    std::string* value = arguments[i] == "--as"        ? &asName
                         : arguments[i] == "--feed-id" ? &feedId
                                                       : nullptr;
    if (value == nullptr || i + 1 >= arguments.size() || !value->empty() ||
        base::trim(arguments[i + 1]).empty()) {
      err += "tidewell: usage: tidewell --import-ics " + std::string(kImportArguments) + "\n";
      return door::kFailureExitCode;
    }
    *value = base::trim(arguments[i + 1]);
  }
  for (const auto& [text, what] :
       {std::pair{&asName, "the name after --as"}, std::pair{&feedId, "the id after --feed-id"}}) {
    if (const std::string fault = importing::nameFault(*text, what); !fault.empty()) {
      err += prefix + fault + "; nothing was changed\n";
      return door::kFailureExitCode;
    }
  }
  const std::string directory = base::files::currentDirectory();
  try {
    const std::vector<std::string> lines = door::readConfigurationLines(configPath);
    // The BBS name is the configuration's second line; a shorter file gives an empty name.
    const std::string bbsName = lines.size() >= 2 ? base::trim(lines[1]) : std::string();
    const LocalConfiguration local = readLocalConfiguration(configPath);
    const CalendarSettings settings =
        readCalendarItems(local.calendarLines, local.firstLineNumber).settings;
    const events::EventsPaths paths = events::eventsPaths(directory);
    if (!base::files::isDirectory(paths.usersDirectory))
      throw base::DoorError(base::kPathNotFound, "the USERS folder is missing: " +
                                                     base::files::hostPath(paths.usersDirectory));

    const std::string text = base::files::readRegularFile(feedPath, kMaxFeedBytes);
    const base::LocalTime now = base::SystemClock().now();
    const double today = base::todaySerial(now);
    // Both bounds are read before either is tested, so two bad variables are both reported in one
    // run.
    const std::optional<int> perEvent = boundFrom(kMostPerEventName, importing::kMostPerEvent, err);
    const std::optional<int> perFeed = boundFrom(kMostPerFeedName, importing::kMostPerFeed, err);
    if (!perEvent || !perFeed) return door::kFailureExitCode;
    const importing::FeedOptions bounds{
        .today = today, .mostPerEvent = *perEvent, .mostPerFeed = *perFeed};
    const importing::FeedReading feed = importing::readFeed(text, bounds);
    if (!feed.read) {
      err += prefix + "line " + std::to_string(feed.errorLine) + ": " +
             importing::inCharset(feed.error, charset) + "; nothing was changed\n";
      return door::kFailureExitCode;
    }
    const std::string feedName = asName.empty() ? feed.calendarName : asName;
    // The test is on the poster made from the name, not on the name itself, so a name that yields
    // no poster is refused too.
    if (importing::feedPoster(feedName).empty()) {
      err +=
          prefix +
          "the feed does not name its calendar (X-WR-CALNAME); name it with --as NAME; nothing was "
          "changed\n";
      return door::kFailureExitCode;
    }
    // A name given with --as has passed this check above; here it covers the name the feed brought
    // with it, which is known only after parsing.
    if (const std::string fault = importing::nameFault(feedName, "the feed's name (X-WR-CALNAME)");
        !fault.empty()) {
      err += prefix + fault + "; name it with --as NAME; nothing was changed\n";
      return door::kFailureExitCode;
    }
    const importing::ImportResult r = importing::importFeed(
        paths, feed,
        {.today = today, .feedName = feedName, .feedId = feedId, .seed = std::random_device{}()});
    // A refusal is an ordinary result with its reason, not an exception, so it has to be tested
    // before the counts are used.
    if (!r.refused.empty()) {
      err += prefix + importing::inCharset(r.refused, charset) + "\n";
      return door::kFailureExitCode;
    }
    // The poster is held in CP437, so it goes to UTF-8 first and then to the terminal's character
    // set.
    out += feedPath + ": feed " +
           importing::inCharset(serial::cp437ToUtf8(importing::feedPoster(feedName)), charset) +
           ": " + std::to_string(r.added) + " added, " + std::to_string(r.updated) + " updated, " +
           std::to_string(r.killed) + " killed, " + std::to_string(r.unchanged) + " unchanged";
    const std::string skipped = skippedText(feed.skipped, r.past, bounds);
    if (!skipped.empty()) out += "; skipped: " + skipped;
    out += "\n";
    // The bulletins and the files kept with them, after a change or when an earlier call or
    // import left them owed; what cannot be written now is owed to the next call or import.
    const std::string icsFile = door::environmentValue("TIDEWELL_ICS");
    const std::string htmlFile = door::environmentValue("TIDEWELL_HTML");
    // `keptWith` captures locals by reference, so the rewrite must run before this function
    // returns, as it does just below. Each of the two files is written only when its variable is
    // set.
    const bulletins::Rewrite rewrite{
        .settings = bulletinSettingsOf(settings, bbsName, directory),
        .options = {.today = today},
        .keptWith = [&] {
          if (!icsFile.empty())
            exporting::writeIcsFile(
                paths, icsFile,
                {.today = today, .bbsName = bbsName, .stamp = exporting::utcStamp(now)});
          if (!htmlFile.empty())
            exporting::writeHtmlCalendar(
                paths, htmlFile, exporting::htmlOptionsOf(today, bbsName, icsFile, settings));
        }};
    // A changed import always asks for a rewrite; an unchanged one only settles what was owed
    // before. An empty result is no failure.
    const std::optional<bulletins::RewriteOutcome> written =
        r.changed() ? bulletins::writeOrOwe(paths, rewrite) : bulletins::settleOwed(paths, rewrite);
    if (written && !written->written) {
      err += prefix + "the bulletins could not be written: " + written->failure +
             (written->remembered ? "; the next call or import writes them"
                                  : "; the next change writes them") +
             "\n";
      return door::kFailureExitCode;
    }
    return 0;
  } catch (const base::DoorError& e) {
    err += prefix + e.what() + "\n";
    return door::kFailureExitCode;
  }
}

}  // namespace app::tools
