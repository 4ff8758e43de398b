// The caller's line as the door keeps it: opened with the FOSSIL check, refreshed during long
// silences, and the loss of its carrier.
#pragma once

#include "door/door.h"

namespace door {

// Opens the line on comPort with the FOSSIL check and arms the carrier event (start-up step 13).
void openLine(Door& d);
// Closes and reopens the line as start-up opened it (only a checking of the carrier on a line
// that closing would end), with the carrier event disarmed around it.
void refreshPort(Door& d);
// The carrier is gone: ends the call once the door has started (does not return then).
void handleCarrierLoss(Door& d);

}  // namespace door
