// The call's last steps that show the caller nothing: the exit code, the drop file written back,
// the line let go, and the end of a call whose carrier was lost.
#pragma once

#include "door/door.h"

namespace door {

// From now on the program ends with this code, whatever way it ends.
void setExitCode(Door& d, int code);

// Marks the call as ending, with the carrier watch stopped so that a loss from now on cannot
// cut the write-back short. A call already ending ends the program at once (EndProgram).
void beginEnding(Door& d);
// A local run's last line on the console: "Returning you to DOS".
void sayReturningToDos(Door& d);
// The drop file brought up to date and written back; the error screen when it cannot be.
void writeBackDropFile(Door& d);
// The line let go: the carrier watch stopped and, unless the call is local, the line drained
// (what was sent taken by the other side, five seconds at most) and closed.
void letGoOfLine(Door& d);
// The console drawn a last time and the program ended with its exit code.
[[noreturn]] void endProgram(Door& d);

// The carrier is gone (the door has started): the sysop is told on the console and the call
// ends without a farewell, its drop file written back. A call already ending ends at once.
[[noreturn]] void endForLostCarrier(Door& d);

}  // namespace door
