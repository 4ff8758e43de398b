// The start-up stop of the calendar: the local error screen with its reason, the error line.
#include "app/call/start_failure.h"

#include <string>

#include "base/files.h"
#include "door/console/attribute.h"
#include "door/error_trap.h"

namespace app {

void stopAtStart(door::Door& d, int number, std::string_view message) {
  door::tellSysop(d, message);
  try {
    door::bigErrorScreen(d);
    d.console.moveTo(18, 1);
    d.console.setAttr(door::makeAttribute(12, 0));
    d.console.write(message);
    d.console.write("\r\n");
    d.console.setAttr(door::kWhiteOnBlack);
    d.console.write("Tidewell Calendar cannot start: see the README on its configuration.\r\n");
    door::delaySeconds(d, 3);
    base::files::append("PRTICO.ERR",
                        door::errorLogLine(number, d.st.location, door::now(d)) + "\r\n");
  } catch (const door::EndProgram&) {
    throw;
  } catch (...) {
    // A failure while reporting still ends the program.
  }
  throw door::EndProgram{door::kFailureExitCode};
}

}  // namespace app
