// Who may change an event: its poster, or a calendar sysop. Used by editing, killing and search.
#pragma once

#include "app/events/event_record.h"
#include "dropfiles/caller.h"

namespace app::editing {

// True when the caller has sysop rights, or posted the event: its `postedBy` without trailing
// blanks equals the caller's name in upper case, cut to the 25 characters it is stored in.
bool mayChange(const dropfiles::Caller& caller, const events::EventRecord& r);

}  // namespace app::editing
