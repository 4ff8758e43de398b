// The line on descriptors the door is given: its standard input and output, or one inherited
// connected socket or tty.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "serial/line.h"

namespace serial {

// The door's standard input and output (the default; how BBS packages, inetd and socat start
// a door). A terminal on standard input is switched to raw mode while the line is open.
std::unique_ptr<Line> makeStdioLine();
// The same backend on descriptors of the caller's choosing (reads `inFd`, writes `outFd`).
std::unique_ptr<Line> makeStdioLine(int inFd, int outFd);
// A connected socket or tty inherited as descriptor `fd`.
std::unique_ptr<Line> makeDescriptorLine(int fd);

}  // namespace serial
