// The start-up stop of the calendar: the local error screen with its reason, the error line.
#include "app/start_failure.h"

#include "door/error_trap.h"

namespace app {

void stopAtStart(door::Door& d, int number, std::string_view message) {
  door::reportError(
      d, number, d.st.location,
      {.reason = message,
       .advice = "Tidewell Calendar cannot start: see the README on its configuration.",
       .pauseSeconds = 3});
}

}  // namespace app
