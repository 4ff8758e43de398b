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

// Opens the line on comPort with the FOSSIL check and starts the carrier watch (start-up step 13).
void openLine(Door& d);
// Closes and reopens the line as start-up opened it (only a checking of the carrier on a line
// that closing would end), with the carrier watch stopped around it.
void refreshPort(Door& d);
// Major and minor version of the operating system (a DOS-era check that passes here).
std::pair<int, int> osVersion();

}  // namespace door
