// The caller's keys as terminal programs send them: DEL as backspace, and every form of line end
// (CR, CR LF, CR NUL, LF, LF CR) as one Enter.
#pragma once

#include <cstdint>

namespace door {

// Turns one byte from the caller's line into the key read input acts on: 8 for DEL as for BS,
// 13 for CR or LF, 0 for the second half of a line end (the LF or NUL after a CR, the CR after
// an LF). `enterBegun` is the line end that began the last Enter (0 when the last byte was no
// Enter); it carries across questions, since the second half may come after the answer ended.
int callerKeyCode(uint8_t& enterBegun, uint8_t byte);

}  // namespace door
