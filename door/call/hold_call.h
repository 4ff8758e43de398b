// The call's top: the one place that takes a call handed to its end from the rooms below
// (CallEnds) and decides how it ends.
#pragma once

#include <functional>

#include "door/door.h"

namespace door {

// Runs `body` (the whole call, start-up included). A call handed to its end meanwhile ends here:
// a lost carrier without a farewell (endForLostCarrier), a limit reached with the farewell, a
// failed FOSSIL check with its notice and kFailureExitCode. Either way it ends by throwing
// EndProgram; a body that returns returns.
void holdCall(Door& d, const std::function<void()>& body);

}  // namespace door
