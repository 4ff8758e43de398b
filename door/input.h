// The input engine: read input's waiting loop over the line and the local keyboard, with the
// call's limits (keyboard silence, time left, carrier).
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// Asks a question and waits for the answer, enforcing the call's limits; the answer is left
// in d.st.inputText ("-1" after the question's time-out).
void readInput(Door& d, int16_t maxLength, int32_t timeout, int16_t echoForeground,
               int16_t echoBackground, int16_t autoEnter, std::string_view prompt,
               int16_t promptForeground, int16_t promptBackground, int16_t promptRow,
               int16_t promptColumn, int16_t echo);

// One pass's limit checks: keyboard silence, time left, the port refresh. May end the call.
void checkLimits(Door& d);

// Discards waiting input: 1 the line, 2 the local keyboard, anything else both.
void flushInput(Door& d, int16_t which);

}  // namespace door
