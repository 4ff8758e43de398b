// Asking the caller a question in the listing, with the calendar's inactivity log-off.
#pragma once

#include "app/call/calendar_call.h"
#include "door/input.h"

namespace app::listing {

// Reads the answer into d.st.inputText; when the question timed out, logs the caller off for
// inactivity and does not return.
void ask(CalendarCall& call, const door::InputOptions& question);

}  // namespace app::listing
