// Searching events by text (the menu's T), with a kill offered on each match the caller owns.
#include "app/searching/search_events.h"

#include "door/output.h"

namespace app::searching {

void searchEvents(CalendarCall& call) {
  door::showText(call.d, "Searching events is not yet available.", {.fg = 12, .newLine = true});
}

}  // namespace app::searching
