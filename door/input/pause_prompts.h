// The pause prompts on the caller's row 23, told what the sysop's keys do (door/read_input.h
// gives them the sysop's own).
#pragma once

#include "door/door.h"
#include "door/input/input_engine.h"

namespace door {

// "Press (ENTER) to Continue" and wait for ENTER.
void pausePromptWith(Door& d, SysopKeys sysopKeys);
// "Press (ENTER) to Continue or (E) to Exit" and wait for one key (left in inputText).
void pauseOrExitPromptWith(Door& d, SysopKeys sysopKeys);

}  // namespace door
