// DOOR32.SYS (kind 11): its reader; the file is never written back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dropfiles/caller.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

// Sets dropFileKind first and fills the record from the file's bytes; refuses a file with a line
// missing or a number that is not one, naming the line (base::DoorError).
void readDoor32Sys(Caller& c, std::string_view bytes, const ReadContext& ctx);

}  // namespace dropfiles
