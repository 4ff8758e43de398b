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

// Major and minor version of the operating system (a DOS-era check that passes here).
std::pair<int, int> osVersion();

}  // namespace door
