// Door start-up: the command line's switches, the configuration's door lines, the drop file, the
// status rows and the opening of the caller's line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "door/door.h"

namespace door {

// Reads the command line, the configuration's door lines and the drop file, draws the status
// rows and opens the line. `arguments` are the program's arguments: the configuration path
// first, as given, then the switches (LOCAL, /FD, /N, %IRQ%, --node N, --line SETTING).
void startDoor(Door& d, const std::vector<std::string>& arguments);

// Major and minor version of the operating system (a DOS-era check that passes here).
std::pair<int, int> osVersion();

}  // namespace door
