// The field questions of the add and edit screens: the working row 18, the Date Help box on rows
// 13 to 16, the time on rows 13 and 15 (or the working row) and the description on rows 15 to
// 21 (the caller's rows).
#include "app/adding/event_fields.h"

#include <cmath>
#include <string>

#include "app/events/event_record.h"
#include "app/events/text_helpers.h"
#include "app/prompts/ask_caller.h"
#include "base/convert.h"
#include "base/dates.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/box.h"
#include "door/screen/line_clear.h"

namespace app::adding {

namespace {

// Asks for an event's fields on the caller's screen and returns the checked answers, leaving it to
// the caller to store them. Text and number questions both go through askOnRow, wrapped in a loop
// that repeats until the answer passes; the description draws its own rows because its answer
// spans several. The rows are the shared state: an accepted answer leaves its rows blank so that
// the next question can reuse them. Text fields report an abort with an empty optional, while date
// and time return plain values and so cannot be aborted.
constexpr int16_t kWorkingRow = 18;
// Time limits are in seconds and are passed afresh each time a question is put, so a rejected
// answer does not shorten the next try.
constexpr int32_t kTextTimeout = 90;
constexpr int32_t kNumberTimeout = 60;
constexpr int32_t kDescriptionTimeout = 300;
// Ten characters more than the record holds; askDescription cuts the excess after the abort check.
constexpr int16_t kDescriptionLength = 330;

bool isBlank(std::string_view s) {
  return base::trim(s).empty();
}

constexpr int16_t kDotsFg = 14;      // the labels' { pairs
constexpr int16_t kYearColumn = 27;  // the first dot after "Event Year [yyyy - yyyy]: "

std::string dots(size_t n) {
  return std::string(n, '.');
}

// A label in light green at column 1 of its row and the answer read at `column`, on a row
// cleared first, so that a question asked again starts from its dots.
struct RowQuestion {
  int16_t row = kWorkingRow;
  std::string label;
  // Must be the label's visible width plus one, not counting the markup signs: "Event Name : "
  // shows 13 characters, so its answer starts at column 14, on the first dot. Changing a label
  // means recounting this.
  int16_t column = 1;
  int16_t length = 1;
  int32_t timeout = kTextTimeout;
  int16_t echoFg = 15;
  bool dotted = true;        // the label ends in a dot for each character of the answer
  int16_t dotsFg = kDotsFg;  // and their colour, put back where Backspace erases
};

// Returns the answer unchecked and leaves it on the screen; askText and askNumber decide whether
// to ask again, and clear the row once they accept.
std::string askOnRow(CalendarCall& call, const RowQuestion& q) {
  door::clearToEndOfLine(call.d, q.row, 1, 0);
  door::showText(call.d, q.label, {.fg = 10, .row = q.row, .column = 1, .markup = true});
  return prompts::askCaller(call, {.maxLength = q.length,
                                   .timeoutSeconds = q.timeout,
                                   .echoFg = q.echoFg,
                                   .promptRow = q.row,
                                   .promptColumn = q.column,
                                   .fill = q.dotted ? '.' : ' ',
                                   .fillFg = q.dotsFg});
}

// A text field on the working row: asked again while blank when `required`, the row cleared
// when done, nothing when the caller aborts.
std::optional<std::string> askText(CalendarCall& call, const RowQuestion& q, bool required,
                                   bool abortable) {
  std::string answer;
  do {
    answer = askOnRow(call, q);
  } while (required && isBlank(answer));
  door::clearToEndOfLine(call.d, q.row, 1, 0);
  // Looking for an abort after the loop is enough, because "/Q" is not blank and so ends it. The
  // row is already cleared by then, so an abort leaves no question behind.
  if (abortable && asksToAbort(answer)) return std::nullopt;
  return answer;
}

// A number field: asked again until its whole number lies in [lowest, highest]; the row is
// cleared when done.
int askNumber(CalendarCall& call, const RowQuestion& q, int lowest, int highest) {
  for (;;) {
    const double n = wholeNumberOf(askOnRow(call, q));
    // The range is tested while the number is still a double, since converting one too large for
    // an int would be undefined. Text without a number counts as 0, so it is asked again where the
    // lowest is 1 but accepted where it is 0.
    if (n >= lowest && n <= highest) {
      door::clearToEndOfLine(call.d, q.row, 1, 0);
      return static_cast<int>(n);
    }
  }
}

// Both end rows are included; nothing is cleared when last is above first.
void clearRows(door::Door& d, int16_t first, int16_t last) {
  for (int16_t row = first; row <= last; ++row) door::clearToEndOfLine(d, row, 1, 0);
}

void showDateHelp(door::Door& d, int year) {
  door::drawBox(d, {.top = 13,
                    .left = 1,
                    .bottom = 16,
                    .right = 79,
                    .style = 3,
                    .frameFg = 11,
                    .frameBg = 4,
                    .title = "Date Help",
                    .titleFg = 11,
                    .titleBg = 4});
  door::showText(d, "Event start date must be later than today's date.  The year must be entered",
                 {.fg = 10, .row = 14, .column = 3, .markup = true});
  door::showText(d, "using all 4 digits.  EX: }" + std::to_string(year) + "}",
                 {.fg = 10, .row = 15, .column = 3, .markup = true});
}

// The refusal of a start date that is not after today; waits for Enter, then clears it.
void refuseStartDate(door::Door& d, double startDate, double today) {
  door::showText(d,
                 "}You entered:} " + base::formatDate(startDate, "mmmm d, yyyy") +
                     "   }Today's date:} " + base::formatDate(today, "mmmm d, yyyy"),
                 {.fg = 14, .row = 14, .column = 1, .markup = true});
  door::showText(d, "Event start date must be %^later^ than today's date.",
                 {.fg = 11, .row = 15, .column = 1, .markup = true});
  // Drops keys typed ahead, so that an Enter already waiting does not dismiss the refusal before
  // it is read.
  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
  clearRows(d, 14, 15);
}

// One part of the start time on `row`, from 0 to `highest`, echoed in yellow.
int askTimePart(CalendarCall& call, int16_t row, const std::string& part, int highest,
                int16_t column) {
  // The dots sit inside a } pair here, not the { pair of the other labels, so the colour put back
  // on Backspace is 15 instead of kDotsFg.
  return askNumber(call,
                   {.row = row,
                    .label = "Start Time " + part + " ({0{ - {" + std::to_string(highest) +
                             "{) :} " + dots(2) + "}",
                    .column = column,
                    .length = 2,
                    .timeout = kNumberTimeout,
                    .echoFg = 14,
                    .dotsFg = 15},
                   0, highest);
}

}  // namespace

// The match is on two characters, so "/quit" aborts and so does "Lunch w/Queen".
bool asksToAbort(std::string_view answer) {
  return base::toUpper(answer).find("/Q") != std::string::npos;
}

double wholeNumberOf(std::string_view answer) {
  return base::nearestWhole(base::numberOf(answer));
}

std::optional<std::string> askEventName(CalendarCall& call, const FieldOptions& o) {
  return askText(call, {.label = "Event Name : {" + dots(30) + "{", .column = 14, .length = 30},
                 true, o.abortable);
}

std::optional<std::string> askContactName(CalendarCall& call, const FieldOptions& o) {
  return askText(call, {.label = "Who to Contact : {" + dots(25) + "{", .column = 18, .length = 25},
                 o.required, o.abortable);
}

std::optional<std::string> askContactPhone(CalendarCall& call, const FieldOptions& o) {
  // A blank number is accepted whatever o.required says; addEvent's askFields then stores "N/A".
  return askText(call,
                 {.label = "Contact telephone: {" + dots(15) + "{", .column = 20, .length = 15},
                 false, o.abortable);
}

std::optional<std::string> askLocation(CalendarCall& call, const FieldOptions& o) {
  return askText(call, {.label = "Where : {" + dots(40) + "{", .column = 9, .length = 40}, true,
                 o.abortable);
}

std::optional<std::string> askDescription(CalendarCall& call, const DescriptionOptions& o) {
  door::Door& d = call.d;
  door::showText(d, "DO %}NOT} press [ENTER] until you have finished.",
                 {.fg = 11, .bg = 4, .row = o.noticeRow, .centre = true, .markup = true});
  std::string answer;
  do {
    door::showText(d, "Event Description : ", {.fg = 10, .row = 15, .column = 1});
    // The dots mark the stored width, not the typing limit. They are drawn again on each round,
    // which also wipes blanks typed before.
    door::showText(d, dots(events::kDescriptionWidth), {.fg = 9, .row = 16, .column = 1});
    answer = prompts::askCaller(call, {.maxLength = kDescriptionLength,
                                       .timeoutSeconds = kDescriptionTimeout,
                                       .promptRow = 16,
                                       .promptColumn = 1});
  } while (o.required && isBlank(answer));
  // Tested on the full answer, so a "/Q" typed beyond the stored width still aborts. This return
  // comes before the rows are cleared.
  if (o.abortable && asksToAbort(answer)) return std::nullopt;
  // One character replaces one, so the length stays the same and the cut below is unaffected.
  std::string stored = events::replaceAll(answer, "\"", "'");
  // The size test matters: resize on a shorter answer would pad it with null characters.
  if (stored.size() > events::kDescriptionWidth) stored.resize(events::kDescriptionWidth);
  clearRows(d, 15, o.noticeRow);
  return stored;
}

EventDays askEventDays(CalendarCall& call, const DateOptions& o) {
  door::Door& d = call.d;
  for (;;) {
    // Read again on every round, so the offered years and the example in the help box follow the
    // clock.
    const base::LocalTime now = door::now(d);
    const int year = now.year;
    if (o.dateHelp) showDateHelp(d, year);
    const int month = askNumber(call,
                                {.label = "Event Month [{1{ - {12{]: {" + dots(2) + "{",
                                 .column = 23,
                                 .length = 2,
                                 .timeout = kNumberTimeout},
                                1, 12);
    const int day = askNumber(call,
                              {.label = "Event Day [{1{ - {31{]: {" + dots(2) + "{",
                               .column = 21,
                               .length = 2,
                               .timeout = kNumberTimeout},
                              1, 31);
    const std::string years =
        "[{" + std::to_string(year) + "{ -{ " + std::to_string(year + 2) + "{]";
    const int chosenYear = askNumber(call,
                                     {.label = "Event Year " + years + ": {" + dots(4) + "{",
                                      .column = kYearColumn,
                                      .length = 4,
                                      .timeout = kNumberTimeout},
                                     year, year + 2);
    const int days = askNumber(call,
                               {.label = "Number of days event will last. : ",
                                .column = 35,
                                .length = 2,
                                .timeout = kNumberTimeout,
                                .dotted = false},
                               1, 100);
    // The box goes before the check, because the refusal writes on rows 14 and 15; a new round
    // draws the box again.
    if (o.dateHelp) clearRows(d, 13, 16);
    door::clearToEndOfLine(d, kWorkingRow, 1, 0);

    const double startDate = base::dateSerial(chosenYear, month, day);
    // The clock is read a second time because midnight may have passed while the caller was
    // answering.
    const double today = base::todaySerial(door::now(d));
    // Today itself is refused. Without the help box any date passes, even a past one. The end is
    // the first day after the event: 3 days from 10 May end on 13 May.
    if (!o.dateHelp || startDate > today)
      return {.startDate = startDate, .endDate = startDate + days};
    refuseStartDate(d, startDate, today);
  }
}

double askStartTime(CalendarCall& call, const TimeOptions& o) {
  door::Door& d = call.d;
  if (o.hint)
    door::showText(d, "}(}Time must be entered in 24 hour format. {EX:{ 18:00})}",
                   {.fg = 10, .row = 13, .column = 1, .markup = true});
  // The answer column follows the label's width: "Minute" is two letters longer than "Hour", hence
  // 30 against 28. Enter alone counts as 0, so two of them give midnight.
  const int hour = askTimePart(call, o.row, "Hour", 23, 28);
  const int minute = askTimePart(call, o.row, "Minute", 59, 30);
  if (o.hint) door::clearToEndOfLine(d, 13, 1, 0);
  door::clearToEndOfLine(d, o.row, 1, 0);
  // For example, 18:30 is 1110 of 1440 minutes, about 0.771.
  return base::timeSerial(hour, minute, 0);
}

}  // namespace app::adding
