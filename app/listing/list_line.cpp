// One line of the events listing.
#include "app/listing/list_line.h"

#include "app/events/date_text.h"

namespace app::listing {

namespace {

std::string padded(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string listLine(int32_t position, const events::EventRecord& r, bool hasAd) {
  std::string number = std::to_string(position);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return number + ".}" + padded(r.eventName, events::kEventNameWidth) + "} ^" +
         (hasAd ? "*" : " ") + "^ ~" + events::dateText(r.startDate, "ddmmmyy") + "~  " +
         r.location.substr(0, 29);
}

}  // namespace app::listing
