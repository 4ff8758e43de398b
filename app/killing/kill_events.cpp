// Killing events (the menu's K): the walk over the caller's events with the kill question on
// rows 4 and 6, the kill with its log line and ad file, and the pack (caller's rows 1-23).
#include "app/killing/kill_events.h"

#include <string>
#include <vector>

#include "app/ads/ad_file.h"
#include "app/events/event_owner.h"
#include "app/events/events_file.h"
#include "app/events/text_helpers.h"
#include "app/import/feed_map.h"
#include "app/killing/pack_events_file.h"
#include "app/logs/activity_lines.h"
#include "app/prompts/ask_caller.h"
#include "app/screens/command_bars.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/error_locations.h"
#include "base/files.h"
#include "door/error_trap.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/line_clear.h"

namespace app::killing {

namespace {

constexpr int16_t kEventRow = 4;
constexpr int16_t kQuestionRow = 6;
constexpr int16_t kGoneRow = 8;

enum class Answer { kill, skip, quit };

// Asks until the key is Y, N, Q (any case) or Enter; Enter skips like N.
Answer askKill(CalendarCall& call) {
  for (;;) {
    door::flushInput(call.d, door::kFlushBoth);
    const std::string key = base::toUpper(prompts::askCaller(call, {.maxLength = 1,
                                                                    .timeoutSeconds = 60,
                                                                    .autoEnter = true,
                                                                    .promptRow = kQuestionRow,
                                                                    .promptColumn = 48,
                                                                    .echo = false}));
    if (key == "Y") return Answer::kill;
    if (key == "Q") return Answer::quit;
    if (key.empty() || key == "N") return Answer::skip;
  }
}

// Kills the held event wherever it now is, logs it and deletes its ad file; true when it was
// still there to kill.
bool killEvent(CalendarCall& call, int32_t position, const events::EventRecord& r) {
  door::Door& d = call.d;
  const events::HeldWrite kill = events::killHeld(call.paths, position, r);
  if (!kill.written) {
    door::showText(d, events::kEventGoneLine, {.fg = 12, .row = kGoneRow, .column = 1});
    door::pausePrompt(d);
    return false;
  }
  call.eventsChanged = true;
  logs::writeLine(call.activityLog, logs::killedLine(r.eventName, kill.position));
  if (events::adFilePresent(call.paths, r)) base::files::remove(events::adFilePath(call.paths, r));
  return true;
}

struct Walk {
  bool ownsNothing = true;  // the caller was offered no event at all
  bool packDue = false;     // a record is marked killed: this walk's or one left unpacked before
};

Walk walkEvents(CalendarCall& call) {
  door::Door& d = call.d;
  door::showText(d, "Event : ", {.fg = 10, .row = kEventRow, .column = 1, .markup = true});
  door::showText(d, "Would you like to Kill this event? (}y}/}N}/}q}uit) : ",
                 {.fg = 10, .row = kQuestionRow, .column = 1, .markup = true});
  // One consistent reading of the file; each kill then finds its event again, since another
  // node may pack the file while this caller thinks.
  const std::vector<events::EventRecord> records = events::readAllRecords(call.paths);
  Walk walk;
  for (const events::EventRecord& r : records)
    if (r.deletedFlag != 0) walk.packDue = true;
  for (size_t i = 0; i < records.size(); ++i) {
    const events::EventRecord& r = records[i];
    if (r.deletedFlag != 0 || !importing::mayChangeEvent(call.paths, d.caller, r)) continue;
    // A shorter name must not leave the end of the one before on the row.
    door::clearToEndOfLine(d, kEventRow, 9, 0);
    door::showPieces(d,
                     {{base::trimRight(r.eventName)},
                      {" ^at^ ", true},
                      {events::fieldText(r.location, events::kLocationWidth)}},
                     {.fg = 15, .row = kEventRow, .column = 9});
    const Answer answer = askKill(call);
    walk.ownsNothing = false;
    door::clearToEndOfLine(d, kGoneRow, 1, 0);
    if (answer == Answer::quit) break;
    if (answer == Answer::kill && killEvent(call, static_cast<int32_t>(i + 1), r))
      walk.packDue = true;
  }
  return walk;
}

void killAndPack(CalendarCall& call) {
  door::Door& d = call.d;
  d.st.location = base::kLocKillEvents;
  screens::showCommandScreen(d);
  const Walk walk = walkEvents(call);
  if (walk.ownsNothing) {
    door::clearToEndOfLine(d, kQuestionRow, 1, 0);
    door::showText(d, "Sorry! You are ineligible to Kill listings.",
                   {.fg = 14, .row = kQuestionRow, .column = 1, .markup = true});
    door::flushInput(d, door::kFlushBoth);
    door::pausePrompt(d);
  }
  // A pack with nothing to drop would still make TIDWEL.OLD a copy of the packed file, losing
  // the killed records it keeps: the call's earlier changes alone are no reason to pack.
  if (!walk.packDue) return;
  try {
    packEventsFile(call, Packer::killCommand);
  } catch (const base::DoorError& e) {
    // The pack rewrites the file whole or leaves it as it was: the kills stay marked, and a
    // later pack drops them.
    endCallNotSaved(call, "The events file could not be packed after kills", e);
  }
}

}  // namespace

void killEvents(CalendarCall& call) {
  call.d.st.activity = "killing events";
  door::trapErrors(call.d, [&] { killAndPack(call); });
}

}  // namespace app::killing
