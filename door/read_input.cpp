// Read input and the pause prompts with the sysop's keys acting on the local keyboard.
#include "door/read_input.h"

#include "door/sysop/sysop_keys.h"

namespace door {

void readInput(Door& d, const InputOptions& o) {
  readInputWith(d, o, &sysopKey);
}

void pausePrompt(Door& d) {
  pausePromptWith(d, &sysopKey);
}

void pauseOrExitPrompt(Door& d) {
  pauseOrExitPromptWith(d, &sysopKey);
}

}  // namespace door
