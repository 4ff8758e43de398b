// One remote transfer.
#include "app/transfers/transfer_run.h"

#include <string>

#include "door/error_trap.h"
#include "door/line/child_on_line.h"
#include "door/output/output.h"
#include "door/read_input.h"

namespace app::transfers {

namespace {
// The program's file name without its folder.
std::string programName(const serial::ChildProgram& program) {
  // The check comes first because arguments[0] is read next; an empty list has no such element, so
  // a fixed wording stands in.
  if (program.arguments.empty()) return "the transfer program";
  const std::string& path = program.arguments[0];
  // Both separators are looked for, so "/usr/bin/sz" (last slash at 8) gives "sz"; a name without
  // a folder is returned whole.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string transferFailure(const serial::ChildOutcome& outcome,
                            const serial::ChildProgram& program) {
  // A program that did not start is dealt with first, so the exit status is read only for one that
  // ran.
  if (!outcome.started) return programName(program) + " could not be started: " + outcome.failure;
  if (outcome.exitStatus == 0) return {};
  if (outcome.exitStatus < 0) return programName(program) + " was ended by a signal";
  return programName(program) + " ended with exit status " + std::to_string(outcome.exitStatus);
}

TransferResult runTransfer(CalendarCall& call, const Protocol& protocol,
                           const serial::ChildProgram& program) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  door::showText(d, "Start your {" + std::string(protocol.name) + "{ transfer on your end....",
                 {.fg = 12, .row = 3, .column = 1, .newLine = true, .markup = true});
  const serial::ChildOutcome outcome = door::runOnCallerLine(d, program);
  TransferResult result{.done = false, .failure = transferFailure(outcome, program)};
  // Derived from the text, so the two fields cannot disagree: an empty failure is the one sign of
  // success.
  result.done = result.failure.empty();
  // Tested before the success return, so callerHungUp is set even when the program exited 0; done
  // then stays true and failure stays empty.
  if (outcome.carrierLost) {
    result.callerHungUp = true;
    if (!result.done) result.failure = programName(program) + " was cut off by the caller's hang-up";
    return result;
  }
  if (result.done) return result;
  if (outcome.started) door::tellSysop(d, "the transfer failed: " + result.failure);
  door::showText(d,
                 outcome.started ? "The transfer did not complete.  SysOp notified!"
                                 : "The transfer program could not be started.  SysOp notified!",
                 {.fg = 12, .row = 5, .column = 1});
  // Input left over from the run is dropped first, or it could answer the pause before the caller
  // has read the message.
  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
  return result;
}

}  // namespace app::transfers
