// One line of the events listing.
#include "app/listing/list_line.h"

#include "app/events/date_text.h"
#include "app/events/text_helpers.h"

namespace app::listing {

namespace {

// Turns one event record into the four pieces of a listing row, flagging the program's own parts
// as markup so that signs in stored text stay literal.
constexpr int16_t kNameFg = 15;  // white, like the program's } pairs

}  // namespace

std::vector<door::TextPiece> listLine(int32_t position, const events::EventRecord& r, bool hasAd) {
  std::string number = std::to_string(position);
  // Position 7 becomes "  7"; 1000 is not cut and moves the row one column right.
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return {{number + ".", true},
          {events::fieldText(r.eventName, events::kEventNameWidth), false, kNameFg},
          {std::string(" ^") + (hasAd ? "*" : " ") + "^ ~" +
               events::dateText(r.startDate, "ddmmmyy") + "~  ",
           true},
          {r.location.substr(0, 29)}};
}

}  // namespace app::listing
