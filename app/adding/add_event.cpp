// Adding an event (the menu's A): the add screen with its summary column on rows 4 to 10, the
// fields asked below it, the new record appended and logged, and the ad offer (caller's rows).
#include "app/adding/add_event.h"

#include <random>
#include <string>

#include "app/adding/event_fields.h"
#include "app/ads/ad_file_name.h"
#include "app/ads/ad_upload_offer.h"
#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "app/events/text_helpers.h"
#include "app/logs/activity_lines.h"
#include "app/logs/activity_log.h"
#include "app/logs/add_log.h"
#include "app/screens/command_bars.h"
#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/error_locations.h"
#include "door/error_trap.h"
#include "door/output/output.h"
#include "door/read_input.h"

namespace app::adding {

namespace {

constexpr int16_t kSummaryColumn = 20;
constexpr int16_t kDescriptionRow = 10;   // the summary's description: rows 10 to 14
constexpr size_t kDescriptionWidth = 79;  // short of column 80, which would wrap the cursor

// A text in the stored width of its field: padded with blanks or cut.
void showAddScreen(door::Door& d) {
  door::clearScreen(d, door::kBlackScreen);
  screens::showTitleBar(d);
  screens::showNoticeBar(d);
  const char* labels[] = {"Event name       ^:^ ", "Who to Contact   ^:^ ",
                          "Contact Telephone^:^ ", "When             ^:^ ",
                          "Where            ^:^ ", "Description      ^:^ "};
  int16_t row = 4;
  for (const char* label : labels)
    door::showText(d, label, {.fg = 15, .row = row++, .column = 1, .markup = true});
  door::showText(d, "Enter {\"/QUIT\"{ to abort and return to Main Menu.",
                 {.fg = 15, .row = 20, .centre = true, .markup = true});
}

// A typed answer in the summary, as typed; a label before it keeps its markup.
void showSummary(door::Door& d, int16_t row, int16_t column, std::string_view typed,
                 std::string_view label = {}) {
  door::showPieces(d, {{std::string(label), true}, {std::string(typed)}},
                   {.fg = 10, .row = row, .column = column});
}

// The description in the summary, from row 10 down: wrapped by words, as the view wraps it,
// so no word is cut at the screen's edge.
void showSummaryDescription(door::Door& d, std::string_view description) {
  int16_t row = kDescriptionRow;
  for (const std::string& line : events::wrapDescription(description, kDescriptionWidth)) {
    if (line.empty()) break;
    showSummary(d, row++, 1, line);
  }
}

// Asks every field in order and shows each in the summary column; false when the caller
// aborted (nothing is kept).
bool askFields(CalendarCall& call, events::EventRecord& r) {
  door::Door& d = call.d;
  auto name = askEventName(call);
  if (!name) return false;
  r.eventName = *name;
  showSummary(d, 4, kSummaryColumn, events::fieldText(r.eventName, events::kEventNameWidth));

  auto contact = askContactName(call);
  if (!contact) return false;
  r.contactName = base::trim(*contact).empty() ? d.caller.userName : *contact;
  showSummary(d, 5, kSummaryColumn, r.contactName);

  auto phone = askContactPhone(call);
  if (!phone) return false;
  r.contactPhone = base::trim(*phone).empty() ? "N/A" : *phone;
  showSummary(d, 6, 1, r.contactPhone, "}Contact Telephone:} ");

  const EventDays days = askEventDays(call);
  r.startDate = days.startDate;
  r.endDate = days.endDate;
  showSummary(d, 7, kSummaryColumn, base::formatDate(r.startDate, "mmmm d, yyyy"));

  r.startTime = askStartTime(call);

  auto location = askLocation(call);
  if (!location) return false;
  r.location = *location;
  showSummary(d, 8, kSummaryColumn, r.location);

  auto description = askDescription(call);
  if (!description) return false;
  r.description = *description;
  showSummaryDescription(d, r.description);
  return true;
}

// Tells the caller that no more events fit, and waits for Enter.
void sayTheCalendarIsFull(door::Door& d) {
  door::clearScreen(d, door::kBlackScreen);
  door::showText(d, "Sorry, the calendar is full: no more events can be added.",
                 {.fg = 12, .row = 3, .centre = true});
  door::showText(d, "Please let the sysop know.", {.fg = 14, .row = 5, .centre = true});
  door::pausePrompt(d);
}

// Appends the event and writes its lines to the activity log and the add log; false when the
// events file was full (another node may have filled it meanwhile).
bool saveEvent(CalendarCall& call, events::EventRecord& r) {
  door::Door& d = call.d;
  d.st.location = base::kLocAddEvent;
  const base::LocalTime now = door::now(d);
  std::random_device device;
  std::seed_seq seed{device(), static_cast<unsigned>(d.platform.clock->monotonicMs()),
                     static_cast<unsigned>(base::secondOfDay(now))};
  std::mt19937 random(seed);
  r.adFileName = chooseAdFileName(call.paths, random);
  r.postedBy = base::toUpper(d.caller.userName).substr(0, events::kPostedByWidth);
  r.posterUserNumber = d.caller.userRecordNumber;
  r.datePosted = base::todaySerial(now);
  r.deletedFlag = 0;

  int32_t number = 0;
  try {
    number = events::appendRecord(call.paths, r);
  } catch (const base::DoorError& e) {
    if (e.number() == base::kOverflow && events::countRecords(call.paths) >= events::kMostRecords) {
      sayTheCalendarIsFull(d);
      return false;
    }
    // The append writes the whole record or leaves the file as it was: nothing is half-added.
    if (e.number() == base::kDiskFull) endCallNotSaved(call, "The new event could not be added", e);
    throw;
  }
  call.eventsChanged = true;
  const std::string storedName = events::fieldText(r.eventName, events::kEventNameWidth);
  logs::writeLine(call.activityLog, logs::addedLine(storedName, number));
  logs::appendAddLog(call.workDirectory + "/TIDWEL.LOG", {.userName = d.caller.userName,
                                                          .nodeNumber = d.caller.nodeNumber,
                                                          .now = now,
                                                          .eventName = storedName,
                                                          .recordNumber = number});
  return true;
}

}  // namespace

void addEvent(CalendarCall& call) {
  door::Door& d = call.d;
  d.st.activity = "adding an event";
  door::trapErrors(d, [&] {
    d.st.location = base::kLocAddEvent;
    if (events::countRecords(call.paths) >= events::kMostRecords) {
      sayTheCalendarIsFull(d);  // before the caller types anything
      return;
    }
    showAddScreen(d);
    events::EventRecord r;
    if (!askFields(call, r)) return;
    if (!saveEvent(call, r)) return;
    door::pausePrompt(d);
    ads::offerAdUpload(call, r, 90);
  });
}

}  // namespace app::adding
