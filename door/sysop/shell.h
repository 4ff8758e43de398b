// The sysop's shell on the local terminal.
#pragma once

#include "door/door.h"

namespace door {

// Runs the sysop's command interpreter on the local terminal (nothing when there is none).
void shellToOs(Door& d);

}  // namespace door
