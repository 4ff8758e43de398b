// The import command (`tidewell --import-ics TIDWEL.CFG FILE [--as NAME]`): an iCalendar feed's
// coming events brought into the events file and kept in step with earlier imports of it.
#pragma once

#include <string>
#include <vector>

namespace app::tools {

// `--import-ics TIDWEL.CFG FILE [--as NAME]` in the program directory (the current one): the
// feed's events posted by NAME (by default the calendar's name in FILE); when anything changed
// the bulletins are rewritten, and the iCalendar file of TIDEWELL_ICS when it is set. Prints
// what was added, updated, killed and skipped; a feed that does not parse changes nothing and
// its line is named. 0 on success, the failure exit code with the reason on `err` otherwise.
int runImportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace app::tools
