// The sysop chat on the caller's rows 1-23.
#pragma once

#include "door/door.h"
#include "door/input/input_engine.h"

namespace door {

// The sysop chat, with `sysopKeys` acting on the local keys meanwhile; its minutes are given
// back to the caller.
void chat(Door& d, SysopKeys sysopKeys);

}  // namespace door
