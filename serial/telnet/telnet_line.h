// A line that speaks telnet over another line's bytes: the client's negotiation and commands
// are answered and kept from the door, the door's bytes go out in telnet's form.
#pragma once

#include <memory>

#include "serial/line.h"

namespace serial {

// Wraps `line` so that it speaks telnet once opened: on first opening the door offers
// character-at-a-time mode with its own echo (WILL ECHO, WILL SUPPRESS-GO-AHEAD); what the
// client sends reaches the door as the caller's data only; byte 255 goes out doubled. A line
// that turns out to be a terminal (a pseudo-terminal, a serial port) carries its bytes
// unchanged instead: telnet is never spoken on one.
std::unique_ptr<Line> speakTelnet(std::unique_ptr<Line> line);

// True when `line` was made by speakTelnet, is open and speaks telnet (it is not a terminal).
bool speaksTelnet(const Line& line);

}  // namespace serial
