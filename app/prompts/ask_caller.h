// Every question of the calendar's commands: read input, then the log-off for inactivity when the
// question's own time ran out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/call/calendar_call.h"
#include "door/read_input.h"

namespace app::prompts {

// Asks and returns the answer. When the question's time-out passed without an answer the caller
// is logged off for inactivity and this does not return. A caller who types "-1" gets "-1" back
// as an ordinary answer: only read input's time-out report decides.
std::string askCaller(CalendarCall& call, const door::InputOptions& o);

// A question answered by one key, not echoed and taken at once, its prompt at column 1 of `row`.
struct KeyQuestion {
  std::string_view prompt;
  int16_t row = 0;
  int32_t timeoutSeconds = 60;
  int16_t promptFg = 10;
};
// Asks and returns the key in upper case ("" for Enter); a time-out logs the caller off.
std::string askKey(CalendarCall& call, const KeyQuestion& q);

}  // namespace app::prompts
