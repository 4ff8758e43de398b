// The end of the call: farewell, drop-file write-back, log-off and hang-up, exit code.
#pragma once

#include <string_view>

#include "door/door.h"

namespace door {

// Ends the call: "Y" farewell, "N" none, "G" the caller's goodbye. Never returns.
[[noreturn]] void endCall(Door& d, std::string_view code);

// From now on the program ends with this code, whatever way it ends.
void setExitCode(Door& d, int code);

}  // namespace door
