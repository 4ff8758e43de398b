// Drawing the month's grid: each row of the grid is one send, its parts in their own colours
// (which a caller without colour does not get: the marks are characters, so the grid reads the
// same in plain CP437).
#include "app/month/month_screen.h"

#include <vector>

#include "app/screens/command_bars.h"
#include "door/output/output.h"

namespace app::month {

namespace {

constexpr int16_t kGridColumn = 2;
constexpr int kCellWidth = 10;
constexpr int kWeeks = 6;

constexpr int16_t kFrameFg = 3;   // cyan
constexpr int16_t kHeadFg = 11;   // light cyan
constexpr int16_t kDayFg = 7;     // grey: a day without events
constexpr int16_t kBusyFg = 15;   // white: a day with events
constexpr int16_t kTodayFg = 14;  // yellow
constexpr int16_t kMarkFg = 12;   // light red: the count of a day's events

const char* const kSundayFirst[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMondayFirst[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// A frame line: `left`, then seven runs of horizontal lines joined by `middle`, then `right`.
std::string frameLine(char left, char middle, char right) {
  std::string line(1, left);
  for (int cell = 0; cell < 7; ++cell) {
    line.append(kCellWidth, '\xC4');
    line += cell < 6 ? middle : right;
  }
  return line;
}

void showFrame(door::Door& d, int16_t row, char left, char middle, char right) {
  door::showText(d, frameLine(left, middle, right),
                 {.fg = kFrameFg, .row = row, .column = kGridColumn});
}

void showHeads(door::Door& d, bool mondayFirst) {
  std::vector<door::TextPiece> pieces{{"\xB3", false, kFrameFg}};
  for (const char* name : mondayFirst ? kMondayFirst : kSundayFirst) {
    pieces.push_back({std::string("   ") + name + "    ", false, kHeadFg});
    pieces.push_back({"\xB3", false, kFrameFg});
  }
  door::showPieces(d, pieces, {.row = kGridTopRow + 1, .column = kGridColumn});
}

void showWeek(door::Door& d, const MonthDays& m, int week, const DayMarks& marks) {
  const int today = marks.today;
  std::vector<door::TextPiece> pieces{{"\xB3", false, kFrameFg}};
  for (int cell = 0; cell < 7; ++cell) {
    const int day = week * 7 + cell - m.leadingBlanks + 1;
    if (day < 1 || day > m.days) {
      pieces.push_back({std::string(kCellWidth, ' '), false, kDayFg});
    } else {
      const int32_t count = m.events[static_cast<size_t>(day)];
      const std::string text = dayCell(day, count, day == today, day == marks.cursor);
      pieces.push_back({text.substr(0, 6), false,
                        day == today ? kTodayFg
                        : count > 0  ? kBusyFg
                                     : kDayFg});
      pieces.push_back({text.substr(6), false, kMarkFg});
    }
    pieces.push_back({"\xB3", false, kFrameFg});
  }
  door::showPieces(d, pieces,
                   {.row = static_cast<int16_t>(kFirstWeekRow + 2 * week), .column = kGridColumn});
}

}  // namespace

std::string dayCell(int day, int32_t events, bool today, bool cursor) {
  std::string number = std::to_string(day);
  if (number.size() < 2) number = " " + number;
  std::string cell = std::string(cursor ? ">" : " ") +
                     (today ? "[" + number + "]" : " " + number + " ") + (cursor ? "<" : " ");
  std::string mark;
  if (events > 0) mark = "\xFE" + (events > 99 ? std::string("99+") : std::to_string(events));
  mark.resize(kCellWidth - cell.size(), ' ');
  return cell + mark;
}

void drawMonth(door::Door& d, const MonthDays& m, const DayMarks& marks) {
  door::clearScreen(d, door::kBlackScreen);
  screens::showTitleBar(d);
  door::showText(d, "}" + monthTitle(m.month) + "}",
                 {.fg = 15, .row = kGridTopRow - 1, .centre = true, .markup = true});
  showFrame(d, kGridTopRow, '\xDA', '\xC2', '\xBF');
  showHeads(d, m.mondayFirst);
  showFrame(d, kGridTopRow + 2, '\xC3', '\xC5', '\xB4');
  for (int week = 0; week < kWeeks; ++week) {
    showWeek(d, m, week, marks);
    const auto below = static_cast<int16_t>(kFirstWeekRow + 2 * week + 1);
    if (week < kWeeks - 1)
      showFrame(d, below, '\xC3', '\xC5', '\xB4');
    else
      showFrame(d, below, '\xC0', '\xC1', '\xD9');
  }
  door::showText(
      d, "^\xFE^n events   {[ ]{ today   {> <{ Up/Down, Enter lists   or a day's number, Enter",
      {.fg = 7, .row = kKeyLineRow, .centre = true, .markup = true});
  screens::showNoticeBar(d);
}

}  // namespace app::month
