// Every question of the calendar's commands: read input, then the log-off for inactivity when the
// question's own time ran out.
#pragma once

#include <string>

#include "app/call/calendar_call.h"
#include "door/input.h"

namespace app::prompts {

// Asks and returns the answer. When the question's time-out passed without an answer the caller
// is logged off for inactivity and this does not return. A caller who types "-1" in time gets
// "-1" back: the input engine's time-out mark alone does not decide, the time taken does.
std::string askCaller(CalendarCall& call, const door::InputOptions& o);

}  // namespace app::prompts
