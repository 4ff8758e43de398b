// The web page of the calendar: its head and inline style sheet, a table for each coming month
// (one cell for each day, each event a link to its entry in the list), the list, and the escaping
// of every record's text.
#include "app/export/html_calendar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/bulletins/start_date_sort.h"
#include "app/events/event_record.h"
#include "app/month/month_days.h"
#include "base/dates.h"
#include "base/files.h"
#include "serial/charset/cp437.h"

namespace app::exporting {

namespace {

using month::YearMonth;

// Builds the page from one snapshot of the events file. The date spans alone first pick and sort
// the coming events; full records are then read in blocks, once for the grid cells and again for
// the list. Gathering must come first, because the grids and the list both work from its result.
// An event's snapshot number ties its grid link to its list entry. Markup collects in the writer's
// buffer, which drains into a replacement file that is committed once the whole page is out.
constexpr size_t kBlockRecords = 256;  // decoded records held at once

// Phone-sized screens get the list alone; a wide one the grids with the list beside them.
constexpr std::string_view kStyle = R"(<style>
body{font-family:system-ui,sans-serif;margin:0 auto;max-width:96em;padding:1em;color:#111;background:#fff}
h1{margin:.2em 0}
table.month{border-collapse:collapse;width:100%;table-layout:fixed;margin:1.5em 0}
caption{font-size:1.3em;font-weight:bold;text-align:left;padding:.3em 0}
th{background:#035;color:#fff;padding:.3em;font-weight:normal}
td{border:1px solid #999;vertical-align:top;height:5em;padding:.2em;overflow-wrap:anywhere}
td.blank{background:#eee}
td.today{background:#ffd}
td .n{font-weight:bold;display:block}
td ul{list-style:none;margin:0;padding:0;font-size:.85em}
td li{margin:.1em 0}
ol.events{padding-left:1.5em}
ol.events li{margin:0 0 1.2em}
ol.events h3{margin:0 0 .2em}
dl{display:grid;grid-template-columns:max-content 1fr;gap:.1em 1em;margin:0}
dt{font-weight:bold}
dd{margin:0}
p.description{white-space:pre-line;margin:.3em 0 0}
@media (max-width:40em){section.months{display:none}}
@media (min-width:72em){main{display:grid;grid-template-columns:3fr 2fr;gap:2em;align-items:start}}
</style>
)";

// The order must agree with the leading blanks monthDays counts for the same mondayFirst choice,
// or the dates stand under the wrong weekday.
const char* const kSundayFirst[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
const char* const kMondayFirst[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                    "Friday", "Saturday", "Sunday"};

// A live event of the page: its position in the file, its days and its start date.
struct PageEvent {
  // The live record's number in the snapshot, from 1, as records() takes it. A killed record
  // earlier in the file makes it smaller than the record's place there.
  int32_t position;
  month::DayRange days;
};

std::string isoDay(int64_t serial) {
  const base::CivilDate c = base::civilDate(static_cast<double>(serial));
  return std::to_string(c.year) + "-" + base::twoDigits(c.month) + "-" + base::twoDigits(c.day);
}

YearMonth monthOf(int64_t serial) {
  const base::CivilDate c = base::civilDate(static_cast<double>(serial));
  return {c.year, c.month};
}

// Counts from a forward to b, year ends included: November 2026 to February 2027 gives 12 + (2 -
// 11) = 3.
int monthsFrom(YearMonth a, YearMonth b) {
  return (b.year - a.year) * 12 + (b.month - a.month);
}

// The page, given piece by piece to the file as it grows.
class PageWriter {
 public:
  // Only a reference is kept, so the replacement file must outlive the writer.
  explicit PageWriter(base::files::FileReplacement& file) : file_(file) {}
  std::string out;
  // Hands what was built to the file once it holds a block's worth.
  void flushIfFull() {
    if (out.size() >= 64 * 1024) flush();
  }
  // Needed once more at the end of the page, since flushIfFull leaves anything under 65536 bytes
  // in the buffer.
  void flush() {
    file_.append(out);
    out.clear();
  }

 private:
  base::files::FileReplacement& file_;
};

// The number here must be the one appendListEntry puts in the entry's id: event 12 links to #e12.
void appendEventLink(std::string& out, const events::EventRecord& r, int32_t position) {
  out += "<li><a href=\"#e";
  out += std::to_string(position);
  out += "\">";
  appendHtmlText(out, r.eventName);
  out += "</a></li>";
}

// When the event is, as the view tells it: "Jan 5, 2027 at 6:00 PM", "Jan 5 to Jan 7, 2027".
void appendWhen(std::string& out, const events::EventRecord& r, const month::DayRange& days) {
  out += "<time datetime=\"" + isoDay(days.first) + "\">";
  if (days.last > days.first) {
    out += base::formatDate(static_cast<double>(days.first), "mmm d");
    out += "</time> to <time datetime=\"" + isoDay(days.last) + "\">";
    out += base::formatDate(static_cast<double>(days.last), "mmm d, yyyy");
    out += "</time>";
    if (events::hasStartTime(r)) out += ", from " + base::formatDate(r.startTime, "h:mm AM/PM");
    return;
  }
  out += base::formatDate(static_cast<double>(days.first), "mmm d, yyyy");
  out += "</time>";
  out += events::hasStartTime(r) ? " at " + base::formatDate(r.startTime, "h:mm AM/PM")
                                 : std::string(", time to be announced");
}

// Stored texts are padded with blanks, so an unused field is not an empty string and has to be
// searched for something other than a blank.
bool hasText(std::string_view field) {
  return field.find_first_not_of(' ') != std::string_view::npos;
}

// The label goes out unescaped and must already be valid HTML; the value is escaped. A blank value
// leaves out the label too.
void appendField(std::string& out, const char* label, std::string_view value) {
  if (!hasText(value)) return;
  out += "<dt>";
  out += label;
  out += "</dt><dd>";
  appendHtmlText(out, value);
  out += "</dd>";
}

void appendListEntry(std::string& out, const events::EventRecord& r, const PageEvent& e) {
  out += "<li id=\"e" + std::to_string(e.position) + "\"><h3>";
  appendHtmlText(out, r.eventName);
  out += "</h3><dl><dt>When</dt><dd>";
  appendWhen(out, r, e.days);
  out += "</dd>";
  appendField(out, "Where", r.location);
  appendField(out, "Contact", r.contactName);
  appendField(out, "Telephone", r.contactPhone);
  out += "</dl>";
  if (hasText(r.description)) {
    out += "<p class=\"description\">";
    appendHtmlText(out, r.description);
    out += "</p>";
  }
  out += "</li>\n";
}

// Holds references to the snapshot, the options and the writer, which must all outlive it. write()
// is meant for one call per object, as the event list and the counts only grow.
class HtmlPage {
 public:
  HtmlPage(const events::EventsSnapshot& events, const HtmlOptions& options, PageWriter& page)
      : events_(events), options_(options), page_(page) {}

  HtmlCounts write() {
    gatherEvents();
    head();
    grids();
    list();
    page_.out += "</main>\n</body>\n</html>\n";
    page_.flush();
    return counts_;
  }

 private:
  // The live events in start-date order, from the records' days alone.
  void gatherEvents() {
    const std::vector<events::DateSpan> spans = events_.dateSpans();
    std::vector<bulletins::SortEntry> table;
    for (size_t i = 0; i < spans.size(); ++i) {
      const events::DateSpan& s = spans[i];
      // Tested before the days are worked out, so killed and finished events do not count as left
      // out. With today at 46000, an end date of 46000 is dropped and 46001 stays.
      if (s.killed || options_.today >= s.endDate) continue;
      if (!month::daysOf(s)) {
        ++counts_.leftOut;
        continue;
      }
      table.push_back({static_cast<int32_t>(i + 1), s.startDate});
    }
    // grid() stops at the first event that starts after its month, so it relies on this order.
    bulletins::sortByStartDate(table, false);
    eventsInOrder_.reserve(table.size());
    for (const bulletins::SortEntry& entry : table)
      eventsInOrder_.push_back(
          {entry.position, *month::daysOf(spans[static_cast<size_t>(entry.position - 1)])});
    // Events whose days could not be worked out are in leftOut and not in this number.
    counts_.events = static_cast<int>(eventsInOrder_.size());
  }

  void head() {
    std::string& out = page_.out;
    std::string name;
    appendHtmlText(name, options_.bbsName);
    // Trailing blanks are dropped while escaping, so a name of blanks alone also gets the default
    // title.
    if (name.empty()) name = "Tidewell Calendar";
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>Coming events on " + name + "</title>\n";
    out += kStyle;
    out += "</head>\n<body>\n<header>\n<h1>" + name + "</h1>\n<p>Coming events, as of ";
    out += base::formatDate(std::floor(options_.today), "mmmm d, yyyy") + ".";
    if (!options_.icsLink.empty()) {
      out += " <a href=\"";
      appendHtmlText(out, options_.icsLink);
      out += "\" type=\"text/calendar\">The calendar for your calendar program (iCalendar)</a>";
    }
    out += "</p>\n</header>\n<main>\n";
  }

  // The grids of this month up to the month of the last event's last day, at most kHtmlMonths.
  void grids() {
    const auto today = static_cast<int64_t>(std::floor(options_.today));
    const YearMonth first = monthOf(today);
    // Starting from today gives one grid even when no event is coming.
    int64_t lastDay = today;
    for (const PageEvent& e : eventsInOrder_) lastDay = std::max(lastDay, e.days.last);
    // The + 1 counts the current month itself: from November to a last day in February is 3 months
    // on, so 4 grids unless the limit is lower. Events past the limit still appear in the list.
    const int months = std::min(monthsFrom(first, monthOf(lastDay)) + 1, kHtmlMonths);
    page_.out += "<section class=\"months\" aria-label=\"Month by month\">\n";
    YearMonth m = first;
    for (int i = 0; i < months; ++i, m = month::monthAfter(m)) grid(m, today);
    page_.out += "</section>\n";
  }

  void grid(YearMonth m, int64_t today) {
    const month::MonthDays days = month::monthDays(m, options_.mondayFirst, {});
    const int64_t lastDay = days.firstDay + days.days - 1;
    // Each day's events, in start-date order: indexes into eventsInOrder_.
    std::vector<std::vector<uint32_t>> onDay(static_cast<size_t>(days.days) + 1);
    for (uint32_t i = 0; i < eventsInOrder_.size(); ++i) {
      const month::DayRange& r = eventsInOrder_[i].days;
      if (r.first > lastDay) break;  // in start-date order: none later starts in this month
      // Skips rather than stops: the order is by start, so a later entry may still reach into this
      // month.
      if (r.last < days.firstDay) continue;
      // Clips the event to the month. One from January 30 to February 2 fills slots 1 and 2 of the
      // February grid. Slots are day numbers, so slot 0 stays empty.
      for (int64_t d = std::max(r.first, days.firstDay); d <= std::min(r.last, lastDay); ++d)
        onDay[static_cast<size_t>(d - days.firstDay + 1)].push_back(i);
    }
    std::string& out = page_.out;
    // The first seven characters of a day such as 2027-01-05 make the table's id, m2027-01.
    out += "<table class=\"month\" id=\"m" + isoDay(days.firstDay).substr(0, 7) + "\">\n<caption>" +
           month::monthTitle(m) + "</caption>\n<thead><tr>";
    for (const char* weekday : options_.mondayFirst ? kMondayFirst : kSundayFirst)
      out += std::string("<th scope=\"col\" abbr=\"") + weekday + "\">" + std::string(weekday, 3) +
             "</th>";
    out += "</tr></thead>\n<tbody>\n";
    // Rounds up to whole weeks: 5 leading blanks and 31 days make 36 cells, and (36 + 6) / 7 * 7
    // gives 42, six full rows.
    const int cells = (days.leadingBlanks + days.days + 6) / 7 * 7;
    for (int cell = 0; cell < cells; ++cell) {
      if (cell % 7 == 0) out += "<tr>";
      // With 5 leading blanks, cell 5 is day 1; the cells before it come out below 1 and are drawn
      // blank.
      const int day = cell - days.leadingBlanks + 1;
      if (day < 1 || day > days.days) {
        out += "<td class=\"blank\"></td>";
      } else {
        dayCell(days.firstDay + day - 1, day, today, onDay[static_cast<size_t>(day)]);
      }
      if (cell % 7 == 6) out += "</tr>\n";
      page_.flushIfFull();
    }
    out += "</tbody>\n</table>\n";
  }

  void dayCell(int64_t serial, int day, int64_t today, const std::vector<uint32_t>& indexes) {
    std::string& out = page_.out;
    out += serial == today ? "<td class=\"day today\" aria-current=\"date\"" : "<td class=\"day\"";
    out +=
        " data-day=\"" + isoDay(serial) + "\"><span class=\"n\">" + std::to_string(day) + "</span>";
    if (!indexes.empty()) {
      out += "<ul>";
      // A crowded day is read in blocks too: 300 events take one read of 256 and one of 44.
      for (size_t from = 0; from < indexes.size(); from += kBlockRecords) {
        std::vector<int32_t> positions;
        for (size_t i = from; i < indexes.size() && i < from + kBlockRecords; ++i)
          positions.push_back(eventsInOrder_[indexes[i]].position);
        const std::vector<events::EventRecord> records = events_.records(positions);
        // records() answers in the order asked, which is what lets each record pair with the
        // number at the same index.
        for (size_t i = 0; i < records.size(); ++i) appendEventLink(out, records[i], positions[i]);
        page_.flushIfFull();
      }
      out += "</ul>";
    }
    out += "</td>";
  }

  void list() {
    // Flushing clears this same string in place, so the reference stays good across blocks.
    std::string& out = page_.out;
    out +=
        "<section class=\"list\" aria-labelledby=\"list\">\n<h2 id=\"list\">Every coming "
        "event</h2>\n";
    if (eventsInOrder_.empty()) {
      out += "<p>There are no events listed at this time.</p>\n</section>\n";
      return;
    }
    out += "<ol class=\"events\">\n";
    for (size_t from = 0; from < eventsInOrder_.size(); from += kBlockRecords) {
      std::vector<int32_t> positions;
      for (size_t i = from; i < eventsInOrder_.size() && i < from + kBlockRecords; ++i)
        positions.push_back(eventsInOrder_[i].position);
      const std::vector<events::EventRecord> records = events_.records(positions);
      for (size_t i = 0; i < records.size(); ++i)
        appendListEntry(out, records[i], eventsInOrder_[from + i]);
      page_.flushIfFull();
    }
    out += "</ol>\n</section>\n";
  }

  const events::EventsSnapshot& events_;
  const HtmlOptions& options_;
  PageWriter& page_;
  // Filled once by gatherEvents; the grids keep indexes into it, so it must not be reordered
  // afterwards.
  std::vector<PageEvent> eventsInOrder_;
  HtmlCounts counts_;
};

}  // namespace

// Drops the trailing padding but keeps leading blanks. Both kinds of quote are escaped, so the
// result also fits inside an attribute, as the iCalendar link needs.
void appendHtmlText(std::string& out, std::string_view cp437) {
  const size_t end = cp437.find_last_not_of(' ');
  if (end == std::string_view::npos) return;
  for (const char c : cp437.substr(0, end + 1)) {
    // Plain char may be signed, which would make codes from 0x80 up negative and fail the range
    // tests below.
    const auto byte = static_cast<uint8_t>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // This break leaves only the switch, so the byte is dropped and the loop goes on with the
        // next one.
        if (byte < 0x20 || byte == 0x7F) break;  // control bytes are no text
        if (byte < 0x80)
          out += c;
        else
          serial::appendUtf8(out, serial::cp437ToUnicode(byte));
    }
  }
}

HtmlCounts writeHtmlCalendar(const events::EventsPaths& paths, const std::string& targetPath,
                             const HtmlOptions& options) {
  const events::EventsSnapshot events(paths);
  base::files::FileReplacement file(targetPath);
  PageWriter page(file);
  const HtmlCounts counts = HtmlPage(events, options, page).write();
  // Reached only after write() has flushed the last bytes; an exception on the way skips the
  // commit.
  file.commit();
  return counts;
}

}  // namespace app::exporting
