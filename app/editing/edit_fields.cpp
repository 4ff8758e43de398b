// The field steps of the edit screen, on the caller's rows 3 to 21.
#include "app/editing/edit_fields.h"

#include <string>

#include "app/adding/event_fields.h"
#include "app/editing/edit_screen.h"
#include "app/events/date_text.h"
#include "base/convert.h"
#include "door/screen/line_clear.h"

namespace app::editing {

namespace {

// Asks one field of an event again and shows the answer on the edit screen. editLine picks the
// question by line number, stores the result in the caller's record and redraws that line; the
// description has its own step because it covers several rows. The questions run with abort turned
// off, and their optional results are dereferenced without a test on the strength of that.
constexpr adding::FieldOptions kKeepSlashQuit{.abortable = false};

// The screen row of an edit line.
int16_t rowOf(int line) {
  return static_cast<int16_t>(2 + line);
}

void editDescription(CalendarCall& call, events::EventRecord& r) {
  door::Door& d = call.d;
  // The old text must go first: showDescriptionLines clears nothing, so a shorter description
  // would leave old lines below it.
  for (int16_t row = 10; row <= 15; ++row) door::clearToEndOfLine(d, row, 1, 0);
  door::clearToEndOfLine(d, 21, 1, 0);
  r.description =
      *adding::askDescription(call, {.abortable = false, .required = false, .noticeRow = 20});
  showDescriptionLines(d, r.description, 14);
}

}  // namespace

void editLine(CalendarCall& call, events::EventRecord& r, int line) {
  door::Door& d = call.d;
  const int16_t row = rowOf(line);
  switch (line) {
    case 1:
      r.eventName = *adding::askEventName(call, kKeepSlashQuit);
      showNewValue(d, row, r.eventName);
      break;
    case 2: {
      // One question gives both dates. The end is replaced along with the start although only the
      // start is shown.
      const adding::EventDays days = adding::askEventDays(call, {.dateHelp = false});
      r.startDate = days.startDate;
      r.endDate = days.endDate;
      showNewValue(d, row, events::dateText(r.startDate, "mmmm d, yyyy"));
      break;
    }
    case 3:
      r.startTime = adding::askStartTime(call, {.row = 18, .hint = false});
      showNewValue(d, row, events::dateText(r.startTime, "h:mm AM/PM"));
      break;
    case 4:
      r.location = *adding::askLocation(call, kKeepSlashQuit);
      showNewValue(d, row, r.location);
      break;
    case 5:
      r.contactName = *adding::askContactName(call, {.abortable = false, .required = true});
      showNewValue(d, row, r.contactName);
      break;
    case 6: {
      const std::string phone = *adding::askContactPhone(call, kKeepSlashQuit);
      // A blank answer is stored as "N/A", so the line never stands empty.
      r.contactPhone = base::trim(phone).empty() ? "N/A" : phone;
      showNewValue(d, row, r.contactPhone);
      break;
    }
    case 7:
      editDescription(call, r);
      break;
    default:
      break;
  }
}

}  // namespace app::editing
