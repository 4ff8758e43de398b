// A program run on the caller's line for the door.
#include "door/child_on_line.h"

#include "door/caller_line.h"
#include "door/error_trap.h"

namespace door {

ChildOutcome runOnCallerLine(Door& d, ChildProgram program) {
  drawConsole(d);
  program.keepStandardError = !d.st.stderrIsLine;
  serial::Line& line = *d.platform.line;
  const bool watching = line.watchingCarrier();
  line.stopWatchingCarrier();
  const ChildOutcome outcome = d.platform.childRunner->run(line, program);
  if (watching) line.watchCarrier();
  if (!outcome.started) {
    tellSysop(d, "the transfer program could not be run: " + outcome.failure);
  }
  if (outcome.stopped)
    tellSysop(d, program.arguments[0] + " did not end after the hang-up and was stopped");
  if (outcome.carrierLost || line.carrierLost()) handleCarrierLoss(d);
  // A transfer's last bytes (a ZModem sender's "OO") are not the caller's keys.
  line.purgeInput();
  return outcome;
}

}  // namespace door
