// The pause prompts on the caller's row 23.
#pragma once

#include "door/door.h"

namespace door {

// "Press (ENTER) to Continue" and wait for ENTER.
void pausePrompt(Door& d);
// "Press (ENTER) to Continue or (E) to Exit" and wait for one key (left in inputText).
void pauseOrExitPrompt(Door& d);

}  // namespace door
