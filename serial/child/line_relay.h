// The relay between a program on a socket of the door's own and the caller's line, for a line
// that cannot be handed to the program (a telnet connection): what the program writes goes to
// the caller through the line's own send, what the caller sends goes to the program.
#pragma once

#include <string>

#include "base/clock.h"
#include "serial/line.h"

namespace serial {

struct LineRelay : base::Waitable {
  int programFd = -1;         // the door's end of the program's socket pair, non-blocking
  std::string toProgram;      // from the caller, not yet taken by the program
  std::string toCaller;       // from the program, not yet taken by the line
  bool programEnded = false;  // the program's end is closed: nothing more comes from it
  bool callerGone = false;    // the line took nothing: the caller hung up

  // Waited on for the program's output until it has ended.
  int waitFd() const override { return programEnded ? -1 : programFd; }
};

// Moves what is waiting each way, never waiting on the program; the line's send waits only
// while it takes nothing. True when any byte moved.
bool relayStep(LineRelay& relay, Line& line);

// Once the program has ended: everything it wrote and the relay holds goes to the caller (what
// the caller still sends is dropped).
void relayProgramsLastBytes(LineRelay& relay, Line& line);

}  // namespace serial
