// The field step of each line of the edit screen: the add screen's questions on the working row
// 18 (the description on rows 15 to 20), the new value shown in its line.
#pragma once

#include "app/call/calendar_call.h"
#include "app/events/event_record.h"

namespace app::editing {

// Asks the field of line 1 to 7 again and stores the answer in `r`. There is no abort here:
// "/QUIT" is kept as text.
void editLine(CalendarCall& call, events::EventRecord& r, int line);

}  // namespace app::editing
