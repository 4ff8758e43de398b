// The view of one event: its fields at their rows and columns over the EVNTVIEW screen, the
// framed description box on rows 15 to 21, and the ad offer (caller's rows 1-23).
#include "app/listing/event_view.h"

#include <algorithm>
#include <string>

#include "app/ads/ad_file.h"
#include "app/events/date_text.h"
#include "app/events/events_file.h"
#include "app/events/text_helpers.h"
#include "app/import/feed_map.h"
#include "app/logs/activity_lines.h"
#include "app/prompts/ask_caller.h"
#include "app/screens/command_bars.h"
#include "base/convert.h"
#include "base/error.h"
#include "door/output/output.h"
#include "door/screen_files.h"
#include "door/read_input.h"
#include "door/screen/line_clear.h"

namespace app::listing {

namespace {

using events::EventRecord;

constexpr int16_t kFieldColumn = 12;
constexpr int16_t kPhoneColumn = 52;
constexpr int16_t kBoxTop = 15;  // the first text row of the description box
constexpr size_t kBoxWidth = 70;
constexpr size_t kBoxLines = 5;

void showField(door::Door& d, std::string_view text, size_t width, int16_t row, int16_t column) {
  door::showText(d, events::fieldText(text, width), {.fg = 11, .row = row, .column = column});
}

// The description wrapped into the box: each text row between two borders, down to and
// including the first empty one, and the bottom edge under them.
void showDescriptionBox(door::Door& d, const EventRecord& r) {
  const events::WrappedLines lines = events::wrapDescription(r.description, kBoxWidth);
  int16_t row = kBoxTop;
  for (size_t k = 0; k < kBoxLines; ++k, ++row) {
    door::showText(d, "\xBA", {.fg = 15, .bg = 1, .row = row, .column = 1});
    door::showText(d, lines[k], {.fg = 14, .row = row, .column = 3});
    door::showText(d, "\xBA", {.fg = 15, .bg = 1, .row = row, .column = 78});
    if (lines[k].empty()) {
      ++row;
      break;
    }
  }
  door::showText(d, "\xD3" + std::string(76, '\xC4') + "\xBD",
                 {.fg = 15, .bg = 1, .row = row, .column = 1});
}

// Offers the event's ad and, unless the caller answers N, sends it unchanged.
void offerAd(CalendarCall& call, const EventRecord& r) {
  door::Door& d = call.d;
  if (!events::adFilePresent(call.paths, r)) return;
  door::flushInput(d, door::kFlushBoth);
  prompts::askCaller(call, {.maxLength = 1,
                            .timeoutSeconds = 120,
                            .autoEnter = true,
                            .prompt = "Would you like to view the ANSI Ad? ({Y{/{n{)",
                            .promptFg = 10,
                            .promptRow = 20,
                            .promptColumn = 1,
                            .echo = false});
  if (base::toUpper(d.st.inputText) == "N") return;
  door::clearScreen(d, door::kBlackScreen);
  door::sendFile(d, events::adFilePath(call.paths, r), 1, 0);
}

}  // namespace

std::string viewDateLine(const EventRecord& r) {
  if (events::isMultiDay(r)) {
    std::string dates = events::dateText(r.startDate, "mmm d") + " {to{ " +
                        events::dateText(events::safeSerial(r.endDate) - 1, "mmm d, yyyy");
    dates.resize(std::max<size_t>(dates.size(), 31), ' ');
    return dates + "^Time     :^ " + events::startTimeText(r);
  }
  return events::dateText(r.startDate, "mmm d, yyyy") + " {at{ " + events::startTimeText(r);
}

void viewEvent(CalendarCall& call, int32_t n) {
  door::Door& d = call.d;
  EventRecord r;
  try {
    r = events::readRecord(call.paths, n);
    if (r.deletedFlag != 0) throw base::DoorError(base::kInputPastEnd, "a killed record");
  } catch (const base::DoorError& e) {
    if (e.number() != base::kInputPastEnd) throw;
    // Another node packed the file since the number was chosen, or killed the event.
    door::clearToEndOfLine(d, 22, 1, 0);
    door::showText(d, "That event was removed by another caller meanwhile.",
                   {.fg = 12, .row = 22, .column = 1});
    door::pausePrompt(d);
    return;
  }
  logs::writeLine(call.activityLog, logs::viewedLine(r.eventName, n));

  door::showTextFile(
      d, call.screensDirectory + (d.caller.color ? "\\EVNTVIEW.ANS" : "\\EVNTVIEW.ASC"), 0);
  door::showText(d, "\xB4 @" + d.st.bbsName + "@ \xC3",
                 {.fg = 15, .bg = 1, .row = 7, .centre = true, .markup = true});
  screens::showNoticeBar(d);
  showField(d, r.eventName, events::kEventNameWidth, 9, kFieldColumn);
  showField(d, r.contactName, events::kContactNameWidth, 10, kFieldColumn);
  showField(d, r.contactPhone, events::kContactPhoneWidth, 10, kPhoneColumn);
  door::showText(d, viewDateLine(r), {.fg = 11, .row = 11, .column = kFieldColumn, .markup = true});
  showField(d, r.location, events::kLocationWidth, 12, kFieldColumn);
  if (const auto origin = importing::feedOrigin(call.paths, r))
    door::showText(d, events::fieldText("From   : " + importing::originText(*origin), 75),
                   {.fg = 11, .row = 13, .column = 3});
  showDescriptionBox(d, r);

  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
  offerAd(call, r);
}

}  // namespace app::listing
