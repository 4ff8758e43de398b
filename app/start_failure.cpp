// The start-up stop of the calendar: the local error screen with its reason, the error line and
// the reason under it in PRTICO.ERR.
#include "app/start_failure.h"

#include <string>

#include "base/error.h"
#include "base/files.h"
#include "door/error_trap.h"

namespace app {

namespace {

// The reason's line in PRTICO.ERR: four blanks in front, control bytes shown as "?".
std::string reasonLine(std::string_view message) {
  std::string line = "    ";
  for (const char c : message) line += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return line + "\r\n";
}

}  // namespace

void stopAtStart(door::Door& d, int number, std::string_view message) {
  try {
    door::reportError(
        d, number, d.st.location,
        {.reason = message,
         .advice = "Tidewell Calendar cannot start: see the README on its configuration.",
         .pauseSeconds = 3});
  } catch (const door::EndProgram&) {
    try {
      base::files::append("PRTICO.ERR", reasonLine(message));
    } catch (const base::DoorError&) {
      // As for the error line itself: a log that cannot be written ends the program all the same.
    }
    throw;
  }
}

}  // namespace app
