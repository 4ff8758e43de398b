// Questions to the caller with the sysop's keys at hand: read input and the pause prompts, the
// input engine's (door/input/) with the local keys handed to door/sysop/.
#pragma once

#include "door/door.h"
#include "door/input/input_engine.h"
#include "door/input/pause_prompts.h"

namespace door {

// Asks a question and waits for the answer, enforcing the call's limits; the answer is left
// in d.st.inputText and d.st.inputTimedOut says whether the question's time-out ended it (the
// text is then "-1"; a typed "-1" is an ordinary answer). The local keys are the sysop's.
void readInput(Door& d, const InputOptions& o = {});

// "Press (ENTER) to Continue" and wait for ENTER.
void pausePrompt(Door& d);
// "Press (ENTER) to Continue or (E) to Exit" and wait for one key (left in inputText).
void pauseOrExitPrompt(Door& d);

}  // namespace door
