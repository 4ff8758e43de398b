// The sysop's keys on the local console and the local display switch.
#pragma once

#include "door/door.h"

namespace door {

// The action for one local key (its code: first byte + 256 x second byte).
void sysopKey(Door& d, int code);
// Turns the local display off (blank, nothing drawn) or back on.
void switchLocalDisplay(Door& d);

}  // namespace door
