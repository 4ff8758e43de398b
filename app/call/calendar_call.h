// The calendar's call state: its configuration items, its paths, and what one call changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/configuration/configuration_items.h"
#include "app/events/events_file.h"
#include "app/logs/activity_log.h"
#include "base/error.h"
#include "door/door.h"

namespace app {

// Everything the calendar's commands share for one call. The door context is borrowed: it
// lives in the main routine for the whole run.
struct CalendarCall {
  door::Door& d;
  CalendarSettings settings{};
  events::EventsPaths paths{};      // USERS\TIDWEL.DAT, its backup, AFILES
  std::string screensDirectory{};   // program directory + "\SCREENS"
  std::string workDirectory = ".";  // where the marker files and logs are looked for
  logs::ActivityLog activityLog{};  // open from the entry lines to the end of the call
  bool eventsChanged = false;       // the events file was written during this call
  bool changesRewritten = false;    // the bulletins were written, or owed, for those changes
  bool startupColor = false;        // the caller's colour setting at start, given back at the end
  bool ripWanted = false;           // `ripOption` is "RIP"
  std::string ripBulletinFile{};
  std::string icsFile{};   // TIDEWELL_ICS: the iCalendar file kept with the bulletins
  std::string htmlFile{};  // TIDEWELL_HTML: the web page kept with the bulletins
};

// Tells the caller, on a cleared screen, that the calendar could not be saved (for a full disk:
// "the disk is full"), and that the sysop knows; then a few seconds' pause.
void sayNotSaved(CalendarCall& call, int errorNumber);

// A failure that keeps the calendar from being saved (a full disk at the pack): the caller
// told, the failure written to the activity log and told to the sysop, and the call ended as a
// normal one, with its farewell and the drop file written back. Does not return.
[[noreturn]] void endCallNotSaved(CalendarCall& call, std::string_view what,
                                  const base::DoorError& failure);

// Logs the caller off for inactivity after a prompt timed out (its answer "-1"): the screen
// cleared, the log line, the change notice when the events changed, the caller's colour
// setting given back, and the call ended. Does not return.
[[noreturn]] void logOffForInactivity(CalendarCall& call);

}  // namespace app
