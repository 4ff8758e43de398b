// Listing the events page by page and viewing one in full (the menu's V).
#include "app/listing/event_listing.h"

#include "door/output.h"

namespace app::listing {

void listAndViewEvents(CalendarCall& call) {
  door::showText(call.d, "Listing events is not yet available.", {.fg = 12, .newLine = true});
}

}  // namespace app::listing
