// DOOR.SYS (kind 3): its reader, its writer and the logon time on a 12-hour clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dropfiles/caller.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

// Each reader sets dropFileKind first and fills the record from the file's bytes; it throws
// base::DoorError for a file it refuses (cut short, a line too long) and for any other failure
// (overflow 6, ...).
void readDoorSys(Caller& c, std::string_view bytes, const ReadContext& ctx);
// The new bytes of the file, in the shape it was read in.
std::string writeDoorSys(const Caller& c);
// DOOR.SYS's logon minute from its HH:MM at the minute of the day `nowMinute`: the time as
// written or 12 hours away, whichever passed last (a 12-hour time without AM or PM).
int16_t logonMinuteNear(std::string_view hhmm, int16_t nowMinute);

}  // namespace dropfiles
