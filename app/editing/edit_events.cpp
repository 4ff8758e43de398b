// Editing events (the menu's E): the walk over the caller's events, the edit screen, the write-back.
#include "app/editing/edit_events.h"

#include "door/output.h"

namespace app::editing {

void editEvents(CalendarCall& call) {
  door::showText(call.d, "Editing events is not yet available.", {.fg = 12, .newLine = true});
}

}  // namespace app::editing
