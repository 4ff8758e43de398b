// One remote transfer: the caller told to start, the program run on the line.
#pragma once

#include "app/call/calendar_call.h"
#include "app/transfers/transfer_protocols.h"
#include "door/child_runner.h"

namespace app::transfers {

// Clears the screen, asks the caller to start the protocol's transfer on their end, and runs
// the program on the caller's line until it ends. A caller who hung up meanwhile ends the call
// here. A program that could not be started is told to the caller on row 5 (and to the sysop).
door::ChildOutcome runTransfer(CalendarCall& call, const Protocol& protocol,
                               const door::ChildProgram& program);

}  // namespace app::transfers
