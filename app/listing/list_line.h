// One line of the events listing: the number to ask for, the name, the ad mark, the start date
// and the place, the program's parts in colour markup and the event's words as stored (the
// listing shows it on its row from column 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "door/output/output.h"

namespace app::listing {

// "  7.", "NAME...30..." (in white), " ^*^ ~05Jan96~  ", "LOCATION...29" for the event at
// `position`, the first and third with markup; the mark is "*" when it has an ad, a blank
// otherwise.
std::vector<door::TextPiece> listLine(int32_t position, const events::EventRecord& r, bool hasAd);

}  // namespace app::listing
