// The sysop's shell on the local terminal.
#pragma once

#include "door/door.h"
#include "door/input/input_engine.h"

namespace door {

// Runs the sysop's command interpreter on the local terminal (nothing when there is none);
// back from it, `sysopKeys` act on the local keys at the pause prompt.
void shellToOs(Door& d, SysopKeys sysopKeys);

}  // namespace door
