// Who may change or kill an event: the caller who posted it, or a caller with sysop rights.
#pragma once

#include "app/events/event_record.h"
#include "dropfiles/caller.h"

namespace app::events {

// True when the caller has sysop rights, or when the event's `postedBy` (trailing blanks
// removed) is the caller's name in upper case cut to 25 characters, the form the add command
// stores.
bool mayChangeEvent(const dropfiles::Caller& caller, const EventRecord& r);

}  // namespace app::events
