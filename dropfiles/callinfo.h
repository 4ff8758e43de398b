// CALLINFO.BBS (kind 4): its reader and its writer.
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
void readCallinfoBbs(Caller& c, std::string_view bytes, const ReadContext& ctx);
// The new bytes of the file, in the shape it was read in.
std::string writeCallinfoBbs(const Caller& c);

}  // namespace dropfiles
