// The iCalendar module (tidewell-ics.so), loaded only when an export or an import runs so that
// a call's process never maps libical and ICU: its C entry points and the calls that reach them.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "base/clock.h"

namespace app::exporting {

struct IcsOptions {
  double today = 0;                  // date serial; events with today >= `endDate` are left out
  std::string bbsName{};             // CP437; names the calendar and ends every event's id
  std::chrono::sys_seconds stamp{};  // the moment of the export (every event's DTSTAMP), UTC
  // The zone the records' times are in, by its tz database name ("Europe/Berlin"); empty: the
  // host's (TZ, else /etc/localtime, else /etc/timezone).
  std::string timeZone{};
};

// The moment of a local clock reading, in UTC (the host's time zone), for `stamp`.
std::chrono::sys_seconds utcStamp(const base::LocalTime& local);

// How many events an export wrote, and how many live records it left out because their dates
// are not dates.
struct IcsCounts {
  int events = 0;
  int leftOut = 0;
};

// Replaces the file at `targetPath` with the calendar of the events file, through the module.
// Failures of the events file or of the target throw base::DoorError, as does a module that
// cannot be loaded.
IcsCounts exportThroughModule(const events::EventsPaths& paths, const std::string& targetPath,
                              const IcsOptions& options);

// Runs a command-line option of the module ("--export-ics", "--import-ics") with the arguments
// that follow it, what it prints added to `out` and `err`; returns its exit code.
int runModuleCommand(const std::string& option, const std::vector<std::string>& arguments,
                     std::string& out, std::string& err);

}  // namespace app::exporting

// The module's entry points, resolved by name with dlsym.
extern "C" {

// One export: the events file's paths and the options in; the counts, or an error number
// (0: none) and its text (malloc'd, freed by the caller) out.
struct TidewellIcsExport {
  const char* usersDirectory;
  const char* eventsFile;
  const char* backupFile;
  const char* lockFile;
  const char* adsDirectory;
  const char* target;
  double today;
  const char* bbsName;
  long long stampSeconds;
  int events;
  int leftOut;
  int errorNumber;
  char* error;
};
using TidewellIcsExportFunction = void (*)(TidewellIcsExport*);
inline constexpr const char* kTidewellIcsExportName = "tidewell_ics_export";

// One command: argv[0] is the option; what it prints comes back in `*out` and `*err` (malloc'd,
// freed by the caller). Returns the exit code.
using TidewellIcsCommandFunction = int (*)(int argc, const char* const* argv, char** out,
                                           char** err);
inline constexpr const char* kTidewellIcsCommandName = "tidewell_ics_command";
}
