// Searching events by text (the menu's T): the search text on row 5, the record counter on
// row 7, each match on row 3 with its Zoom/Kill/Quit prompt on row 5 (caller's rows 1-23).
#include "app/searching/search_events.h"

#include <string>
#include <vector>

#include "app/events/event_owner.h"
#include "app/events/events_file.h"
#include "app/events/text_helpers.h"
#include "app/import/feed_map.h"
#include "app/killing/pack_events_file.h"
#include "app/listing/event_view.h"
#include "app/logs/activity_lines.h"
#include "app/prompts/ask_caller.h"
#include "app/screens/command_bars.h"
#include "app/searching/search_text.h"
#include "base/convert.h"
#include "base/error_locations.h"
#include "door/error_trap.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/line_clear.h"

namespace app::searching {

namespace {

constexpr int16_t kMatchRow = 3;
constexpr int16_t kPromptRow = 5;
constexpr int16_t kCounterRow = 7;

enum class Outcome { goOn, done };

std::string askSearchText(CalendarCall& call) {
  door::Door& d = call.d;
  door::showText(d, "`Text to Search for :` " + std::string(20, '.'),
                 {.fg = 15, .row = kPromptRow, .column = 1, .markup = true});
  return base::toUpper(prompts::askCaller(call, {.maxLength = 20,
                                                 .timeoutSeconds = 90,
                                                 .echoFg = 14,
                                                 .echoBg = 0,
                                                 .promptRow = kPromptRow,
                                                 .promptColumn = 22,
                                                 .fill = '.'}));
}

void showCounterLabel(door::Door& d) {
  door::showText(d, "Searching Record #", {.fg = 12, .row = kCounterRow, .column = 1});
}

void showEventGone(door::Door& d) {
  door::clearToEndOfLine(d, kPromptRow, 1, 0);
  door::showText(d, events::kEventGoneLine, {.fg = 12, .row = kPromptRow, .column = 1});
  door::pausePrompt(d);
}

// Asks until the key is one of `keys` (any case) or Enter; returns it in upper case.
std::string askWhatNext(CalendarCall& call, bool mayKill) {
  const std::string keys = mayKill ? "KQZ" : "QZ";
  for (;;) {
    door::flushInput(call.d, door::kFlushBoth);
    // The prompt before may have been the longer one with Kill in it.
    door::clearToEndOfLine(call.d, kPromptRow, 1, 0);
    const std::string key = base::toUpper(prompts::askCaller(
        call, {.maxLength = 1,
               .timeoutSeconds = 60,
               .autoEnter = true,
               .prompt = mayKill ? "[}Z}]oom, [}K}]ill, [}Q}]uit : " : "[}Z}]oom, [}Q}]uit : ",
               .promptFg = 10,
               .promptRow = kPromptRow,
               .promptColumn = 1,
               .echo = false}));
    if (key.empty() || keys.find(key) != std::string::npos) return key;
  }
}

// One match: shows it and does what the caller chooses.
Outcome offerMatch(CalendarCall& call, int32_t position, const events::EventRecord& r) {
  door::Door& d = call.d;
  logs::writeLine(call.activityLog, logs::foundLine(r.eventName, position));
  door::clearToEndOfLine(d, kMatchRow, 1, 0);
  door::showPieces(d,
                   {{"^Event :^ ", true},
                    {base::trimRight(r.eventName)},
                    {"} AT }", true},
                    {events::fieldText(r.location, events::kLocationWidth)}},
                   {.fg = 10, .row = kMatchRow, .column = 1});
  const std::string key = askWhatNext(call, importing::mayChangeEvent(call.paths, d.caller, r));
  if (key == "Z") {
    // Another node's pack may have moved the event since the file was read.
    const int32_t now = events::findHeldEvent(call.paths, position, r);
    if (now == 0)
      showEventGone(d);
    else
      listing::viewEvent(call, now);
    door::clearScreen(d, door::kBlackScreen);
    showCounterLabel(d);
    return Outcome::goOn;
  }
  if (key == "K") {
    if (!events::killHeld(call.paths, position, r).written) {
      showEventGone(d);
      return Outcome::done;
    }
    call.eventsChanged = true;
    try {
      killing::packEventsFile(call, killing::Packer::searchCommand);
    } catch (const base::DoorError& e) {
      // The pack rewrites the file whole or leaves it as it was: the kill stays marked, and a
      // later pack drops it.
      endCallNotSaved(call, "The events file could not be packed after a kill", e);
    }
    return Outcome::done;
  }
  if (key == "Q") return Outcome::done;
  return Outcome::goOn;
}

void search(CalendarCall& call) {
  door::Door& d = call.d;
  d.st.location = base::kLocSearchEvents;
  screens::showCommandScreen(d);
  const std::string text = askSearchText(call);
  logs::writeLine(call.activityLog, logs::searchLine(text));
  door::clearToEndOfLine(d, kPromptRow, 1, 0);
  showCounterLabel(d);

  // One consistent reading of the file; a kill or a view finds its event again, since another
  // node may pack the file while this caller thinks.
  const std::vector<events::EventRecord> records = events::readAllRecords(call.paths);
  bool found = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto position = static_cast<int32_t>(i + 1);
    door::showText(d, base::usingPicture("###", {int64_t{position}}),
                   {.fg = 15, .row = kCounterRow, .column = 19});
    if (records[i].deletedFlag != 0 || !eventHolds(records[i], text)) continue;
    found = true;
    if (offerMatch(call, position, records[i]) == Outcome::done) return;
  }
  if (found) return;
  door::clearScreen(d, door::kBlackScreen);
  door::showText(d, "Sorry! No Match found.", {.fg = 12, .blink = true, .row = 5, .centre = true});
  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
}

}  // namespace

void searchEvents(CalendarCall& call) {
  call.d.st.activity = "searching events";
  door::trapErrors(call.d, [&] { search(call); });
}

}  // namespace app::searching
