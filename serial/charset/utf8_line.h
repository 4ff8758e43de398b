// A line that speaks UTF-8 over another line's bytes: the door's CP437 bytes go out in their
// UTF-8 forms and what the caller types comes in as the CP437 characters it names.
#pragma once

#include <memory>

#include "serial/line.h"

namespace serial {

// Wraps `line` so that it speaks UTF-8 to a caller whose terminal does: every byte above 127
// goes out as the UTF-8 form of its CP437 character, and a typed UTF-8 character is read as its
// CP437 byte (one CP437 has no printable character for, or invalid UTF-8, is dropped). While a
// transfer runs (beginTransfer to endTransfer) the bytes pass unchanged both ways.
std::unique_ptr<Line> speakUtf8(std::unique_ptr<Line> line);
// The same over a line the caller keeps alive for as long as the wrapper lives.
std::unique_ptr<Line> speakUtf8Over(Line& line);

// True when `line` was made by speakUtf8 or speakUtf8Over.
bool speaksUtf8(const Line& line);

}  // namespace serial
