// One remote transfer.
#include "app/transfers/transfer_run.h"

#include <string>

#include "door/child_on_line.h"
#include "door/input.h"
#include "door/output.h"
#include "door/pause_prompts.h"

namespace app::transfers {

door::ChildOutcome runTransfer(CalendarCall& call, const Protocol& protocol,
                               const door::ChildProgram& program) {
  door::Door& d = call.d;
  door::clearScreen(d, 0);
  door::showText(d, "Start your {" + std::string(protocol.name) + "{ transfer on your end....",
                 {.fg = 12, .row = 3, .column = 1, .newLine = true, .markup = true});
  const door::ChildOutcome outcome = door::runOnCallerLine(d, program);
  if (!outcome.started) {
    door::showText(d, "The transfer program could not be started.  SysOp notified!",
                   {.fg = 12, .row = 5, .column = 1});
    door::flushInput(d, 0);
    door::pausePrompt(d);
  }
  return outcome;
}

}  // namespace app::transfers
