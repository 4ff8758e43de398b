// Editing events (the menu's E): the walk over the caller's events on rows 3 to 7, the edit of
// the chosen ones, the write-back and the ad offer (the caller's rows).
#include "app/editing/edit_events.h"

#include <string>
#include <vector>

#include "app/ads/ad_upload_offer.h"
#include "app/editing/edit_screen.h"
#include "app/editing/line_editor.h"
#include "app/events/event_owner.h"
#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "app/events/text_helpers.h"
#include "app/import/feed_map.h"
#include "app/logs/activity_lines.h"
#include "app/logs/activity_log.h"
#include "app/prompts/ask_caller.h"
#include "app/screens/command_bars.h"
#include "base/convert.h"
#include "door/error_trap.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/line_clear.h"

namespace app::editing {

namespace {

using events::EventRecord;

constexpr int16_t kNumberRow = 3;
constexpr int16_t kEventRow = 5;
constexpr int16_t kKeyRow = 7;

enum class WalkKey { edit, quit, next };

void showWalkLabels(door::Door& d) {
  door::showText(d, "Record #", {.fg = 12, .row = kNumberRow, .column = 1});
  door::showText(d, "`Event :` ", {.fg = 12, .row = kEventRow, .column = 1, .markup = true});
}

// E, Q or Enter; other keys are asked again.
WalkKey askWalkKey(CalendarCall& call) {
  for (;;) {
    const std::string key =
        prompts::askKey(call, {.prompt = "[}E}]dit, [}Q}]uit :", .row = kKeyRow});
    if (key == "E") return WalkKey::edit;
    if (key == "Q") return WalkKey::quit;
    if (key.empty()) return WalkKey::next;
  }
}

// Writes the confirmed edit over the held event wherever it now is, and logs it; an event that
// another node removed meanwhile is told and nothing is written. False when it is gone.
bool writeEdit(CalendarCall& call, int32_t heldPosition, const EventRecord& edited) {
  door::Door& d = call.d;
  call.eventsChanged = true;
  const events::HeldWrite w = events::writeBackHeld(call.paths, heldPosition, edited);
  if (w.written) {
    logs::writeLine(
        call.activityLog,
        logs::editedLine(events::fieldText(edited.eventName, events::kEventNameWidth), w.position));
    return true;
  }
  door::showText(d, events::kEventGoneLine, {.fg = 12, .row = 21, .column = 1});
  door::pausePrompt(d);
  return false;
}

// The edit of one event held since the walk read it: the edit screen, the line editor, the
// write-back when confirmed, and the ad offer (not for an event that is gone). Says whether the
// walk goes on or the main menu is next.
transfers::AfterCopy editEvent(CalendarCall& call, int32_t heldPosition, const EventRecord& held) {
  EventRecord edited = held;
  showEditScreen(call.d, edited);
  if (runLineEditor(call, edited) == EditOutcome::confirmed &&
      !writeEdit(call, heldPosition, edited))
    return transfers::AfterCopy::goOn;
  return ads::offerAdUpload(call, edited, 60);
}

void showEndOfSelections(door::Door& d) {
  for (int16_t row : {kNumberRow, kEventRow, kKeyRow}) door::clearToEndOfLine(d, row, 1, 0);
  door::showText(d, " End of Selections. ",
                 {.fg = 14, .bg = 1, .blink = true, .row = kEventRow, .centre = true});
  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
}

// The walk goes over the events as they stood when it began, so that another node's pack
// meanwhile neither hides an event from it nor shows one twice; each edit is written back
// where its event is by then.
void walkEvents(CalendarCall& call) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  screens::showTitleBar(d);
  screens::showNoticeBar(d);
  const std::vector<EventRecord> records = events::readAllRecords(call.paths);
  showWalkLabels(d);
  bool edited = false;
  int32_t position = 0;
  for (const EventRecord& r : records) {
    ++position;
    if (edited) {
      showWalkLabels(d);
      screens::showNoticeBar(d);
      edited = false;
    }
    door::showText(d, base::usingPicture("###", {int64_t{position}}),
                   {.fg = 3, .row = kNumberRow, .column = 9});
    if (r.deletedFlag != 0 || !importing::mayChangeEvent(call.paths, d.caller, r)) continue;
    door::clearToEndOfLine(d, kEventRow, 9, 0);
    const std::string where = events::fieldText(r.location, events::kLocationWidth);
    door::showPieces(d, {{base::trimRight(r.eventName)}, {" {at{ ", true}, {where}},
                     {.fg = 12, .row = kEventRow, .column = 9});
    switch (askWalkKey(call)) {
      case WalkKey::quit:
        return;
      case WalkKey::edit:
        if (editEvent(call, position, r) == transfers::AfterCopy::mainMenu) return;
        door::clearScreen(d, door::kBlackScreen);
        edited = true;
        break;
      case WalkKey::next:
        break;
    }
  }
  showEndOfSelections(d);
}

}  // namespace

void editEvents(CalendarCall& call) {
  call.d.st.activity = "editing events";
  door::trapErrors(call.d, [&] { walkEvents(call); });
}

}  // namespace app::editing
