// One line of the events listing.
#include "app/listing/list_line.h"

#include "app/events/date_text.h"
#include "app/events/text_helpers.h"

namespace app::listing {

std::string listLine(int32_t position, const events::EventRecord& r, bool hasAd) {
  std::string number = std::to_string(position);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return number + ".}" + events::fieldText(r.eventName, events::kEventNameWidth) + "} ^" +
         (hasAd ? "*" : " ") + "^ ~" + events::dateText(r.startDate, "ddmmmyy") + "~  " +
         r.location.substr(0, 29);
}

}  // namespace app::listing
