// Screen files and pause prompts (placeholder until they land).
#include "door/prtico.h"

namespace door {
void pausePrompt(Door&) {}
void pauseOrExitPrompt(Door&) {}
void showTextFile(Door&, std::string_view, int16_t) {}
void sendFile(Door&, std::string_view, int16_t, int16_t) {}
}  // namespace door
