// Asking the caller a question in the listing.
#include "app/listing/ask.h"

#include "app/logs/inactivity_logoff.h"

namespace app::listing {

void ask(CalendarCall& call, const door::InputOptions& question) {
  door::readInput(call.d, question);
  if (call.d.st.inputText == logs::kInactivityMark) logOffForInactivity(call);
}

}  // namespace app::listing
