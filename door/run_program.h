// The program run around the door: signals, the door's life, the exit code and the sysop's
// lines on standard error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "door/door.h"

namespace door {

// What the application does in one run: start the door with the program's arguments and hold
// the call. It ends by throwing EndProgram (end the call, the error trap); a call handed to its
// end from below (CallEnds) is ended by the call's top around it (holdCall).
using DoorBody = std::function<void(Door&, const std::vector<std::string>& arguments)>;

// Runs `body` on a fresh door with the program's arguments (argv[1] on) and returns the exit
// code: the one the call ended with, or kFailureExitCode when an unexpected failure escaped it.
// The door's terminals are given back before the sysop's lines are printed on standard error
// (not when standard error is the caller's line).
int runProgram(int argc, char** argv, const DoorBody& body);

}  // namespace door
