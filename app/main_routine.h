// The calendar's main routine: one caller from the door's start to the main menu, and the
// process around it.
#pragma once

#include "door/door.h"

namespace app {

// Runs the program for one caller and returns its exit code.
int run(int argc, char** argv);

// The call after the door has started: the ANSI check, the configuration items, the security
// check, the activity log, the daily check, the calendar sysops, the welcome and special
// screens and the main menu. Ends the program (door::EndProgram), never returns.
[[noreturn]] void serveCaller(door::Door& d);

}  // namespace app
