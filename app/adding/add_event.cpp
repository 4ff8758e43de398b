// Adding an event (the menu's A): the screen, its fields, the new record and its logs.
#include "app/adding/add_event.h"

#include "door/output.h"

namespace app::adding {

void addEvent(CalendarCall& call) {
  door::showText(call.d, "Adding events is not yet available.", {.fg = 12, .newLine = true});
}

}  // namespace app::adding
