// The line editor under the edit screen: which line to change, its field, and the confirmation,
// all on the caller's row 21.
#pragma once

#include "app/call/calendar_call.h"
#include "app/events/event_record.h"

namespace app::editing {

enum class EditOutcome { confirmed, abandoned };

// Changes lines of `r` until the caller confirms (Y or any key but N and Q) or abandons (Q);
// N asks for another line. Nothing is written here.
EditOutcome runLineEditor(CalendarCall& call, events::EventRecord& r);

}  // namespace app::editing
