// An event's ANSI ad taken in: received from the caller by the transfer program, or copied from
// a path the sysop types in a local call (the caller's rows 3 to 7).
#pragma once

#include "app/call/calendar_call.h"
#include "app/events/event_record.h"

namespace app::transfers {

// Asks the caller for the name of the file and a protocol, receives it, and stores it in the
// ads directory under the event's `adFileName`, replacing an ad it had. Nothing happens without
// a transfer configuration.
void uploadAd(CalendarCall& call, const events::EventRecord& r);

// What follows the local copy: the command that offered it goes on, or the main menu is shown.
enum class AfterCopy { goOn, mainMenu };

// The sysop's copy of a file into the ads directory under the event's `adFileName`. After a
// copy that failed, R asks for the name again and any other key means the main menu.
AfterCopy copyAdLocally(CalendarCall& call, const events::EventRecord& r);

}  // namespace app::transfers
