// One line of the events listing: the number to ask for, the name, the ad mark, the start date
// and the place, in colour markup (the listing shows it on its row from column 1).
#pragma once

#include <cstdint>
#include <string>

#include "app/events/event_record.h"

namespace app::listing {

// "  7.}NAME...30...} ^*^ ~05Jan96~  LOCATION...29" for the event at `position`; the mark is
// "*" when it has an ad, a blank otherwise.
std::string listLine(int32_t position, const events::EventRecord& r, bool hasAd);

}  // namespace app::listing
