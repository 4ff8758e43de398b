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
// first, as given, then the switches (LOCAL, /FD, /N, %IRQ%, --node N, --line SETTING).
void startDoor(Door& d, const std::vector<std::string>& arguments);

// The options a package's argument list may carry after the configuration path: `--node N`
// (the node this run serves) and `--line SETTING` (the caller's line, as TIDEWELL_LINE names it).
struct CallOptions {
  std::vector<std::string> arguments;  // the program's arguments without these options
  int node = 0;                        // from --node; 0 when not given
  std::string line;                    // from --line; empty when not given
};
// Takes --node and --line out of `arguments`. Throws base::DoorError(5) for an option without
// its value or a node that is not a whole number from 1 to 32767.
CallOptions takeCallOptions(const std::vector<std::string>& arguments);

// The node the run serves: the drop file's own node when it names one (`dropFileNode` 1 or
// more), otherwise `commandLineNode` when given, otherwise the drop file's value as it is.
int16_t nodeOfRun(int16_t dropFileNode, int commandLineNode);

// True when the command line asks for a local run (LOCAL as one of its words, any case).
bool commandLineIsLocal(std::string_view commandLine);

// The next line of the configuration file after the door's own lines; false at its end.
bool readConfigLine(Door& d, std::string& line);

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

// GTUSER.BBS's port and node from the configuration lines at `next` (lines 5 and 6), each at
// least 1 and 1 when the line is missing; `next` moves past the lines taken.
void readGtuserLines(const std::vector<std::string>& lines, size_t& next, dropfiles::Caller& c);

// Major and minor version of the operating system (a DOS-era check that passes here).
std::pair<int, int> osVersion();

}  // namespace door
