// The month at a glance: the grid of the month shown, its prompt on row 21, the months before
// and after, and a day's events handed to the listing.
#include "app/month/month_grid.h"

#include <vector>

#include "app/bulletins/start_date_sort.h"
#include "app/events/events_file.h"
#include "app/events/file_helpers.h"
#include "app/listing/event_listing.h"
#include "app/month/month_screen.h"
#include "app/prompts/ask_caller.h"
#include "base/clock.h"
#include "base/convert.h"
#include "door/console/caller_keys.h"
#include "door/console/key_decoder.h"
#include "door/error_trap.h"
#include "door/output/output.h"
#include "door/screen/line_clear.h"

namespace app::month {

namespace {

constexpr std::string_view kPrompt = "Day number and Enter, }<}/}>} month before/after, }Q}uit : ";

enum class Choice { quit, before, after, weekBefore, weekAfter, day, cursorDay, nothing };

struct Answer {
  Choice choice = Choice::nothing;
  int day = 0;
};

bool isDigit(const std::string& key) {
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

// One answer at the prompt: a key that acts at once (<, >, Left, Right, Q), or a day's number
// of one or two digits ended by Enter.
Answer askForChoice(CalendarCall& call) {
  door::clearToEndOfLine(call.d, kPromptRow, 1, 0);
  const std::string key = prompts::askCaller(call, {.maxLength = 1,
                                                    .timeoutSeconds = 60,
                                                    .autoEnter = true,
                                                    .prompt = kPrompt,
                                                    .promptFg = 10,
                                                    .promptRow = kPromptRow,
                                                    .promptColumn = 1,
                                                    .cursorKeys = true});
  if (key == "q" || key == "Q") return {Choice::quit};
  if (key == "<" || key == door::cursorKeyAnswer(door::kKeyLeft)) return {Choice::before};
  if (key == ">" || key == door::cursorKeyAnswer(door::kKeyRight)) return {Choice::after};
  if (key == door::cursorKeyAnswer(door::kKeyUp)) return {Choice::weekBefore};
  if (key == door::cursorKeyAnswer(door::kKeyDown)) return {Choice::weekAfter};
  if (key.empty()) return {Choice::cursorDay};  // Enter alone
  if (!isDigit(key)) return {};
  // The second digit, or Enter after the first.
  const std::string more = prompts::askCaller(call, {.maxLength = 1, .timeoutSeconds = 60});
  if (more.empty()) return {Choice::day, key[0] - '0'};
  if (!isDigit(more)) return {};
  return {Choice::day, (key[0] - '0') * 10 + (more[0] - '0')};
}

// The day's events in the listing's order (latest first with HI2LO.SRT).
std::vector<int32_t> dayListing(const CalendarCall& call,
                                const std::vector<events::DateSpan>& spans, int64_t day) {
  std::vector<bulletins::SortEntry> table;
  for (const int32_t position : eventsOnDay(spans, day))
    table.push_back({position, spans[static_cast<size_t>(position - 1)].startDate});
  bulletins::sortByStartDate(table, events::directoryHas(call.workDirectory + "/HI2LO.SRT"));
  std::vector<int32_t> order;
  for (const bulletins::SortEntry& entry : table) order.push_back(entry.position);
  return order;
}

void showMonths(CalendarCall& call, YearMonth shown) {
  door::Door& d = call.d;
  const bool mondayFirst = weeksStartOnMonday(call.settings);
  bool logged = false;
  int cursor = 0;  // 0: today in this month, else the 1st
  for (;;) {
    d.st.activity = "at the month's grid";
    // The grid is drawn from the records' days alone; a day's records are read when listed.
    const events::EventsSnapshot events(call.paths);
    const std::vector<events::DateSpan> spans = events.dateSpans();
    const MonthDays m = monthDays(shown, mondayFirst, spans);
    const base::LocalTime now = door::now(d);
    const int today = YearMonth{now.year, now.month} == shown ? now.day : 0;
    if (cursor == 0) cursor = today != 0 ? today : 1;
    drawMonth(d, m, {.today = today, .cursor = cursor});
    if (!logged) logs::writeLine(call.activityLog, monthShownLine(shown));
    logged = true;
    for (bool redraw = false; !redraw;) {
      Answer a = askForChoice(call);
      door::clearToEndOfLine(d, kMessageRow, 1, 0);
      switch (a.choice) {
        case Choice::quit:
          return;
        case Choice::before:
        case Choice::after: {
          const YearMonth next =
              a.choice == Choice::before ? monthBefore(shown) : monthAfter(shown);
          redraw = !(next == shown);
          logged = !redraw;
          if (redraw) cursor = 0;
          shown = next;
          break;
        }
        case Choice::weekBefore:
        case Choice::weekAfter: {
          // The cursor a week up or down, kept inside the month.
          const int moved = cursor + (a.choice == Choice::weekBefore ? -7 : 7);
          redraw = moved >= 1 && moved <= m.days;
          if (redraw) cursor = moved;
          break;
        }
        case Choice::cursorDay:
          a.day = cursor;
          [[fallthrough]];
        case Choice::day: {
          if (a.day < 1 || a.day > m.days) break;
          const std::vector<int32_t> order = dayListing(call, spans, m.firstDay + a.day - 1);
          if (order.empty()) {
            door::showText(d,
                           "No events on " + std::to_string(a.day) + " " + monthTitle(shown) + ".",
                           {.fg = 12, .row = kMessageRow, .centre = true});
            break;
          }
          cursor = a.day;
          listing::listEventsAt(call, events, order);
          redraw = true;
          break;
        }
        case Choice::nothing:
          break;
      }
    }
  }
}

}  // namespace

void showMonthGrid(CalendarCall& call) {
  const base::LocalTime now = door::now(call.d);
  showMonthGridAt(call, {now.year, now.month});
}

void showMonthGridAt(CalendarCall& call, YearMonth first) {
  door::trapErrors(call.d, [&] { showMonths(call, first); });
}

std::string monthShownLine(YearMonth m) {
  return "      > Month  : " + monthTitle(m);
}

}  // namespace app::month
