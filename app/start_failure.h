// Ending the program at start-up when the calendar cannot run in this program directory (its
// configuration items, its folders), with a message that says what is missing.
#pragma once

#include <string_view>

#include "door/door.h"

namespace app {

// Shows the error screen with `message` on the local console, keeps the message for standard
// error, appends the error line for `number` to PRTICO.ERR with the message on the line after
// it (indented, so the error lines themselves keep their form), and ends the program.
[[noreturn]] void stopAtStart(door::Door& d, int number, std::string_view message);

}  // namespace app
