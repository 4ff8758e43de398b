// Which character set the caller's terminal speaks (CP437 or UTF-8): the probe after the ANSI
// detection, the host setting that forces either, and the bytes typed in it.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// Decides whether the caller's terminal speaks UTF-8 (`utf8Caller`): forced by the charset
// setting ("utf8", "cp437"), otherwise ("auto" or unset) by a probe for an ANSI caller: a
// two-byte UTF-8 character is shown, the cursor position asked, and a cursor that moved one
// column means UTF-8; the probe is erased. Each of two attempts ends when the answer has
// arrived, or after 2 s. Nothing for a local call. An unknown setting is trapped as error 5.
void detectCharset(Door& d);

// The CP437 byte a byte from the caller's line gives: the byte itself for a CP437 terminal; for
// a UTF-8 one the character it finishes, or -1 (nothing yet, or refused).
int callerByteInCp437(Door& d, uint8_t byte);

}  // namespace door
