// Which character set the caller's terminal speaks (CP437 or UTF-8): the probe after the ANSI
// detection, the host setting that forces either, and the line made to speak UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// Decides whether the caller's terminal speaks UTF-8, and if so makes the line speak it: forced by
// the charset setting ("utf8", "cp437"), otherwise ("auto" or unset) by a probe for an ANSI caller:
// a two-byte UTF-8 character is shown, the cursor position asked, and a cursor that moved one
// column means UTF-8; the probe is erased. Each of two attempts ends when the answer has
// arrived, or after 2 s. Nothing for a local call. An unknown setting is trapped as error 5.
void detectCharset(Door& d);

// For `utf8`, makes the caller's line speak UTF-8 (serial/charset/utf8_line.h): the door's CP437
// bytes go out in their UTF-8 forms and typed UTF-8 comes in as CP437; a line that speaks UTF-8
// already, or `utf8` false, is left as it is.
void speakUtf8ToCaller(Door& d, bool utf8 = true);

}  // namespace door
