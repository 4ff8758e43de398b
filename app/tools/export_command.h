// The export command (`tidewell --export-ics TIDWEL.CFG FILE`): the live events written as an
// iCalendar file from the command line.
#pragma once

#include <string>
#include <vector>

namespace app::tools {

// `--export-ics TIDWEL.CFG FILE` in the program directory (the current one): the BBS name from
// the configuration, the events of USERS\TIDWEL.DAT, FILE replaced whole. Prints how many events
// were written (and left out, when any); 0 on success, the failure exit code with the reason on
// `err` otherwise.
int runExportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace app::tools
