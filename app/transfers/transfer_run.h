// One remote transfer: the caller told to start, the program run on the line, and whether it did
// its work.
#pragma once

#include <string>

#include "app/call/calendar_call.h"
#include "app/transfers/transfer_protocols.h"
#include "serial/child/child_runner.h"

namespace app::transfers {

// What a transfer came to: done, or why not (for the activity log and the sysop).
struct TransferResult {
  bool done = false;      // the program ran and reported success
  std::string failure{};  // empty when done: "sz could not be started: ...", "rz ended with ..."
  // The caller hung up during it: once the result is logged, door::reportCarrierLoss ends the call.
  bool callerHungUp = false;
};

// Why a run is no finished transfer, in the sysop's words; empty when it ran and exited 0.
std::string transferFailure(const serial::ChildOutcome& outcome,
                            const serial::ChildProgram& program);

// Clears the screen, asks the caller to start the protocol's transfer on their end, and runs
// the program on the caller's line until it ends. A caller who hung up meanwhile is told nothing
// more: the result says so (callerHungUp), for the log line before the call ends. A program that
// could not be started, or that reported failure, is told to the caller on row 5 (and to the
// sysop) before this returns.
TransferResult runTransfer(CalendarCall& call, const Protocol& protocol,
                           const serial::ChildProgram& program);

}  // namespace app::transfers
