// The door's signals: those that would end the program become the end of the call (SIGPIPE is
// ignored); stop and continue give the terminals back and take them again; SIGWINCH tells the
// door its terminal changed size.
#pragma once

#include "base/clock.h"

namespace serial {

// Installs the handlers (once): SIGHUP, SIGTERM, SIGINT, SIGQUIT and every other signal that
// would end the program by default set the hang-up flag and
// wake any wait; SIGTSTP gives the terminals their own modes back before the door stops, SIGCONT
// puts them back in raw mode; a fault signal gives the terminals back before the program dies;
// SIGPIPE is ignored so a broken line shows as a failed write.
void installSignalHandlers();
// True once a signal asked the call to end.
bool hangupRequested();
// The signal that asked the call to end; 0 when none did.
int hangupSignal();
// True once after the door was continued (its terminals are in raw mode again, and what they
// show is to be redrawn); empties the wake-up pipe.
bool takeContinued();
// For tests: forget an earlier hang-up, continue or resize.
void resetHangup();
// True once after each SIGWINCH (one or more); takes the wake-up it left, so a wait on
// signalWaitable() does not return at once again for it.
bool takeResize();
// A source the input loop waits on, so a signal wakes it at once.
base::Waitable& signalWaitable();

}  // namespace serial
