// Killing events (the menu's K): the walk over the caller's events, the kill, the pack.
#include "app/killing/kill_events.h"

#include "door/output.h"

namespace app::killing {

void killEvents(CalendarCall& call) {
  door::showText(call.d, "Killing events is not yet available.", {.fg = 12, .newLine = true});
}

}  // namespace app::killing
