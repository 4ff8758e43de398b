// Door start-up: the command line, the configuration's door lines, the drop file and the
// opening of the caller's line.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/door.h"

namespace door {

// Reads the command line, the configuration's door lines and the drop file, draws the status
// rows and opens the line. `arguments` are the program's arguments: the configuration path
// first, as given, then the switches (LOCAL, /FD, /N, %IRQ%).
void startDoor(Door& d, const std::vector<std::string>& arguments);

// True when the command line asks for a local run (LOCAL as one of its words, any case).
bool commandLineIsLocal(std::string_view commandLine);

// The next line of the configuration file after the door's own lines; false at its end.
bool readConfigLine(Door& d, std::string& line);

// The configuration file as start-up reads it: a regular file of at most 64 KB, split into
// lines, each cut to 1024 characters. Throws DoorError (53 missing, 75 not a regular file or
// too long).
std::vector<std::string> readConfigurationLines(const std::string& configPath);

// The drop file's path from the configuration's first line: trimmed, and the first %PCBDRIVE%,
// %PCBDIR%, %PCBNODE% and %WCNODEID% each replaced by the environment variable of that name.
std::string dropFilePathOf(std::string_view firstLine);

// GTUSER.BBS's port and node from the configuration lines at `next` (lines 5 and 6), each at
// least 1 and 1 when the line is missing; `next` moves past the lines taken.
void readGtuserLines(const std::vector<std::string>& lines, size_t& next, dropfiles::Caller& c);

// Major and minor version of the operating system (a DOS-era check that passes here).
std::pair<int, int> osVersion();

}  // namespace door
