// The import command (`tidewell --import-ics TIDWEL.CFG FILE [--as NAME] [--feed-id ID]`): an
// iCalendar feed's coming events brought into the events file and kept in step with earlier
// imports of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::tools {

// The arguments as the usage and the help show them.
inline constexpr std::string_view kImportArguments =
    "TIDWEL.CFG FILE [--as NAME] [--feed-id ID]";

// `--import-ics TIDWEL.CFG FILE [--as NAME] [--feed-id ID]` in the program directory (the current
// one): the feed's events posted by NAME (by default the calendar's name in FILE), the feed known
// by ID when given, else by that name whole; when anything changed
// the bulletins are rewritten, and the iCalendar file of TIDEWELL_ICS when it is set. Prints
// what was added, updated, killed and skipped; a feed that does not parse changes nothing and
// its line is named; so does one that does not fit, whose name is another feed's, or that finds
// another import running (the reason on `err`). The summary is in the terminal's character set.
// 0 on success, the failure exit code with the reason on `err` otherwise.
int runImportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace app::tools
