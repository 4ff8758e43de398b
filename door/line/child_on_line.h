// A program run on the caller's line for the door: the line handed over and taken back, and a
// hang-up during the run.
#pragma once

#include "door/door.h"
#include "serial/child/child_runner.h"

namespace door {

// Runs the program through the platform's runner with the caller's line, and waits for it. The
// line is asked to carry the program's bytes unchanged first (a telnet client is asked for
// BINARY, up to two seconds waited for its answer) and given back as it was afterwards. The
// door neither reads nor writes the line meanwhile but to relay the program's bytes. A caller who
// hung up during the run is the outcome's carrierLost, returned at once: the caller of this logs
// what the transfer came to and then reports the loss (reportCarrierLoss), which ends the call.
// Otherwise what the caller's side still sends is discarded until the line has been quiet for a
// second (five at most). A program that could not be started is told to the sysop.
serial::ChildOutcome runOnCallerLine(Door& d, serial::ChildProgram program);

}  // namespace door
