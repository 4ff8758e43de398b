// The dates and times of an event as text.
#include "app/events/date_text.h"

#include <algorithm>
#include <cmath>

#include "base/dates.h"

namespace app::events {

double safeSerial(double serial) {
  if (!std::isfinite(serial)) return 0;
  return std::clamp(serial, -657434.0, 2958465.0);
}

std::string dateText(double serial, std::string_view picture) {
  return base::formatDate(safeSerial(serial), picture);
}

std::string startTimeText(const EventRecord& r) {
  if (!hasStartTime(r)) return "TBA";
  return dateText(r.startTime, "h:mm AM/PM");
}

}  // namespace app::events
