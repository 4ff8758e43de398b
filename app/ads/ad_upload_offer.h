// The offer of an ANSI ad for an event just added or edited (the caller's rows 3 and 5).
#pragma once

#include <cstdint>

#include "app/ads/ad_upload.h"
#include "app/call/calendar_call.h"
#include "app/events/event_record.h"

namespace app::ads {

// Clears the screen and asks "Would you like to Upload an ANSI Ad? (y/N)" on row 3, one key
// within `timeoutSeconds`; on Y takes the ad for the event's `adFileName`. Any other key skips
// it. A time-out logs the caller off. Says whether the command goes on or the main menu is next
// (a local copy that failed and was not typed again).
transfers::AfterCopy offerAdUpload(CalendarCall& call, const events::EventRecord& r,
                                   int32_t timeoutSeconds);

}  // namespace app::ads
