// Packing the events file after kills, with the notice the caller sees meanwhile (caller's rows).
#pragma once

#include "app/call/calendar_call.h"

namespace app::killing {

// Which command packs: each shows its own notice on a cleared screen.
enum class Packer { killCommand, searchCommand };

// Clears the screen, shows the packer's notice and drops the killed records from the events
// file (an empty or missing file is left alone). When the kill command packs, a killed record
// met on the way also marks the events changed.
void packEventsFile(CalendarCall& call, Packer packer);

}  // namespace app::killing
