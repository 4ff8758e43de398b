// The sysop chat on the caller's rows 1-23.
#pragma once

#include "door/door.h"

namespace door {

// The sysop chat; its minutes are given back to the caller.
void chat(Door& d);

}  // namespace door
