// The end of the call: farewell, drop-file write-back, log-off and hang-up, exit code (the quiet
// steps in door/call/leave_call).
#pragma once

#include <string_view>

#include "door/call/leave_call.h"
#include "door/door.h"

namespace door {

// Ends the call: "Y" farewell, "N" none, "G" the caller's goodbye. Never returns.
[[noreturn]] void endCall(Door& d, std::string_view code);

}  // namespace door
