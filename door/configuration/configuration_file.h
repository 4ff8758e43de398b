// The configuration file as the door and the tools read it: its lines, bounded, the drop file's
// path of its first line, and the lines after the door's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"

namespace door {

// The configuration file as start-up reads it: a regular file of at most 64 KB, split into
// lines, each cut to 1024 characters. Throws DoorError (53 missing, 75 not a regular file or
// too long).
std::vector<std::string> readConfigurationLines(const std::string& configPath);

// The drop file's path from the configuration's first line: trimmed, and the first %PCBDRIVE%,
// %PCBDIR%, %PCBNODE% and %WCNODEID% each replaced by the environment variable of that name;
// every %NODE% is replaced by `node` when it is given (1 or more).
std::string dropFilePathOf(std::string_view firstLine, int node = 0);

// True when the configuration's first line holds a placeholder that differs from node to node
// (%NODE%, %PCBNODE%, %WCNODEID% or %PCBDIR%), in any letter case.
bool dropFilePathNamesNode(std::string_view firstLine);

// The next line of the configuration file after the door's own lines; false at its end.
bool readConfigLine(Door& d, std::string& line);

}  // namespace door
