// The searched text of an event and the case-insensitive match.
#include "app/searching/search_text.h"

#include "app/events/text_helpers.h"
#include "base/convert.h"

namespace app::searching {

// Joins an event's texts at fixed widths and looks for a search text in the result without regard
// to case.
std::string searchedText(const events::EventRecord& r) {
  return base::toUpper(events::fieldText(r.contactName, events::kContactNameWidth) +
                       events::fieldText(r.eventName, events::kEventNameWidth) +
                       events::fieldText(r.location, events::kLocationWidth) +
                       events::fieldText(r.description, events::kDescriptionWidth));
}

bool eventHolds(const events::EventRecord& r, std::string_view searchText) {
  // Both sides go through toUpper, so "Fair" and "fair" both look for "FAIR".
  return searchedText(r).find(base::toUpper(searchText)) != std::string::npos;
}

}  // namespace app::searching
