// Hang-up signals: SIGHUP and SIGTERM become a lost carrier; SIGPIPE never kills the door;
// SIGWINCH tells the door its terminal changed size.
#pragma once

#include "base/clock.h"

namespace serial {

// Installs the handlers (once): SIGHUP and SIGTERM set the hang-up flag and wake any wait;
// SIGPIPE is ignored so a broken line shows as a failed write.
void installSignalHandlers();
// True once SIGHUP or SIGTERM arrived.
bool hangupRequested();
// For tests: forget an earlier hang-up.
void resetHangup();
// True once after each SIGWINCH (one or more); takes the wake-up it left, so a wait on
// signalWaitable() does not return at once again for it.
bool takeResize();
// A source the input loop waits on, so a signal wakes it at once.
base::Waitable& signalWaitable();

}  // namespace serial
