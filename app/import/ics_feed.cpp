// Reading a feed: the lines checked for the calendar's shape (so a failure names its line),
// libical's parse, the repeating events expanded, and each event's fields made CP437.
#include "app/import/ics_feed.h"

#include <libical/ical.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/events/text_helpers.h"
#include "app/import/feed_text.h"
#include "base/convert.h"
#include "base/dates.h"

namespace app::importing {

namespace {

using events::EventRecord;

constexpr int kMaxDays = 100;  // the longest event the add command takes
constexpr int kWindowDays = 365;  // the coming year, over which repeating events are expanded

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;
struct PropertyFree {
  void operator()(icalproperty* p) const { icalproperty_free(p); }
};
using Property = std::unique_ptr<icalproperty, PropertyFree>;
struct IteratorFree {
  void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};
using Iterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

// A failure at a line: what readFeed reports.
struct Failure {
  size_t line;
  std::string what;
};

// A content line after unfolding, with the number of its first physical line.
struct ContentLine {
  size_t number;
  std::string text;
};

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int more = b < 0x80             ? 0
               : (b & 0xE0) == 0xC0 ? 1
               : (b & 0xF0) == 0xE0 ? 2
               : (b & 0xF8) == 0xF0 ? 3
                                    : -1;
    if (more < 0 || (more == 1 && b < 0xC2)) return false;
    ++i;
    for (; more > 0; --more, ++i)
      if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

std::string shown(std::string_view line) {
  std::string s(line.substr(0, 60));
  if (line.size() > 60) s += "...";
  return "\"" + s + "\"";
}

// The property name of a content line, and where its value begins (after the ":" that is not
// inside a quoted parameter); npos when the line is not a content line.
size_t valueStart(std::string_view line, std::string& name) {
  size_t i = 0;
  while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '-'))
    ++i;
  if (i == 0 || i >= line.size() || (line[i] != ':' && line[i] != ';')) return std::string::npos;
  name = base::toUpper(line.substr(0, i));
  bool quoted = false;
  for (; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i + 1;
  }
  return std::string::npos;
}

// The properties whose values the import reads as dates, durations or rules: each must parse.
bool isCheckedProperty(std::string_view name) {
  static const std::set<std::string, std::less<>> kChecked = {
      "DTSTART", "DTEND", "DURATION", "RRULE", "RECURRENCE-ID", "EXDATE"};
  return kChecked.count(name) > 0;
}

// A DATE or DATE-TIME list ("20270105", "20270105T190000Z,20270112T190000") whose every field
// is in range: libical reads it, so the check needs no parse of the property. Anything else is
// left to libical to judge.
bool plainDateTimes(std::string_view value) {
  const auto number = [&](size_t at, size_t width, int least, int most) {
    int n = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (i >= value.size() || value[i] < '0' || value[i] > '9') return false;
      n = n * 10 + (value[i] - '0');
    }
    return n >= least && n <= most;
  };
  size_t at = 0;
  for (;;) {
    if (!number(at, 4, 1, 9999) || !number(at + 4, 2, 1, 12) || !number(at + 6, 2, 1, 31))
      return false;
    at += 8;
    if (at < value.size() && value[at] == 'T') {
      if (!number(at + 1, 2, 0, 23) || !number(at + 3, 2, 0, 59) || !number(at + 5, 2, 0, 60))
        return false;
      at += 7;
      if (at < value.size() && value[at] == 'Z') ++at;
    }
    if (at == value.size()) return true;
    if (value[at] != ',') return false;
    ++at;
  }
}

bool isDateProperty(std::string_view name) {
  return name == "DTSTART" || name == "DTEND" || name == "RECURRENCE-ID" || name == "EXDATE";
}

// Splits and unfolds the text, and checks its shape: one VCALENDAR, BEGIN and END paired, every
// line a content line, the values the import reads readable. The first failure is returned.
// The lines of the calendar's own VEVENTs' BEGIN, in order, go to `eventLines`.
std::optional<Failure> checkShape(std::string_view text, std::vector<ContentLine>& lines,
                                  std::vector<size_t>& eventLines) {
  size_t number = 0;
  size_t start = 0;
  size_t lastNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!validUtf8(line)) return Failure{number, "the line is not UTF-8 text"};
    for (unsigned char c : line)
      if ((c < 0x20 && c != '\t') || c == 0x7f)
        return Failure{number, "the line holds a control code"};
    if (line.empty()) continue;
    lastNumber = number;
    if (line[0] == ' ' || line[0] == '\t') {
      if (lines.empty()) return Failure{number, "a continued line with nothing before it"};
      lines.back().text.append(line.substr(1));
      continue;
    }
    lines.push_back({number, std::string(line)});
  }
  if (lines.empty()) return Failure{1, "the file is empty: it is not an iCalendar file"};
  std::vector<std::pair<std::string, size_t>> open;  // component names with their BEGIN lines
  bool ended = false;
  for (const ContentLine& l : lines) {
    if (ended) return Failure{l.number, "text after END:VCALENDAR: " + shown(l.text)};
    std::string name;
    const size_t at = valueStart(l.text, name);
    if (at == std::string::npos)
      return Failure{l.number, "not an iCalendar line: " + shown(l.text)};
    // The component a BEGIN or END names (other values are not needed in upper case).
    const std::string value = name == "BEGIN" || name == "END" || open.empty()
                                  ? base::toUpper(base::trim(std::string_view(l.text).substr(at)))
                                  : std::string();
    if (open.empty() && !(name == "BEGIN" && value == "VCALENDAR"))
      return Failure{l.number, "not an iCalendar file: it begins " + shown(l.text) +
                                   " where BEGIN:VCALENDAR was due"};
    if (name == "BEGIN") {
      if (value.empty()) return Failure{l.number, "BEGIN names no component"};
      if (open.size() >= 16) return Failure{l.number, "components nested too deep"};
      if (open.size() == 1 && value == "VEVENT") eventLines.push_back(l.number);
      open.emplace_back(value, l.number);
    } else if (name == "END") {
      if (value != open.back().first)
        return Failure{l.number, "END:" + value + " where END:" + open.back().first +
                                     " was due (BEGIN on line " +
                                     std::to_string(open.back().second) + ")"};
      open.pop_back();
      ended = open.empty();
    } else if (open.back().first == "VEVENT" && isCheckedProperty(name)) {
      if (isDateProperty(name) && plainDateTimes(std::string_view(l.text).substr(at))) continue;
      Property p(icalproperty_new_from_string(l.text.c_str()));
      if (!p) return Failure{l.number, name + " cannot be read: " + shown(l.text)};
    }
  }
  if (!open.empty())
    return Failure{lastNumber, "the file ends inside " + open.back().first + " (BEGIN on line " +
                                   std::to_string(open.back().second) + "): it is cut short"};
  return std::nullopt;
}

std::string textOf(const char* s) {
  return s ? std::string(s) : std::string();
}

// A text property's value made a stored field: CP437, cut to the width.
std::string storedText(std::string_view utf8, size_t width) {
  return cp437Of(utf8).substr(0, width);
}

// A telephone number as the door's export writes it after the contact's name: digits and the
// usual marks with three digits at least, or "N/A".
bool looksLikePhone(std::string_view s) {
  if (base::toUpper(s) == "N/A") return true;
  int digits = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (std::string_view(" +-()./#x").find(c) == std::string_view::npos)
      return false;
  }
  return digits >= 3 && s.size() <= events::kContactPhoneWidth;
}

// CONTACT ("name, telephone" or either alone), else ORGANIZER (its CN, else its address).
void setContact(icalcomponent* e, EventRecord& r) {
  if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_CONTACT_PROPERTY)) {
    const std::string text = cp437Of(textOf(icalproperty_get_contact(p)));
    const size_t comma = text.rfind(", ");
    if (comma != std::string::npos && looksLikePhone(text.substr(comma + 2))) {
      r.contactName = base::trim(text.substr(0, comma)).substr(0, events::kContactNameWidth);
      r.contactPhone = text.substr(comma + 2);
    } else if (looksLikePhone(text)) {
      r.contactPhone = text;
    } else {
      r.contactName = text.substr(0, events::kContactNameWidth);
    }
    return;
  }
  if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_ORGANIZER_PROPERTY)) {
    std::string name;
    if (icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
      name = textOf(icalparameter_get_cn(cn));
    if (base::trim(name).empty()) {
      name = textOf(icalproperty_get_organizer(p));
      if (base::toLower(name.substr(0, 7)) == "mailto:") name = name.substr(7);
    }
    r.contactName = storedText(name, events::kContactNameWidth);
  }
}

// A moment as the BBS's wall clock shows it: dates and floating times as written, times in a
// zone or in UTC moved to the host's local time.
struct WallTime {
  int year, month, day, hour, minute;
};

WallTime wallTime(icaltimetype t) {
  if (t.is_date) return {t.year, t.month, t.day, 0, 0};
  if (t.zone == nullptr) {
    t = icaltime_normalize(t);
    return {t.year, t.month, t.day, t.hour, t.minute};
  }
  const std::time_t moment = icaltime_as_timet_with_zone(t, t.zone);
  std::tm local{};
  ::localtime_r(&moment, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

double dayOf(const WallTime& w) {
  return base::dateSerial(w.year, w.month, w.day);
}

// The days and start time of an event from its start and, when it has one, its end.
void setDates(icaltimetype start, const icaltimetype* end, EventRecord& r) {
  const WallTime s = wallTime(start);
  r.startDate = dayOf(s);
  r.startTime = start.is_date ? 0 : base::timeSerial(s.hour, s.minute, 0);
  r.endDate = r.startDate + 1;
  if (end != nullptr && !icaltime_is_null_time(*end)) {
    const WallTime e = wallTime(*end);
    // An end at midnight ends the day before; any later time ends on its own day.
    const double after = dayOf(e) + (end->is_date || (e.hour == 0 && e.minute == 0) ? 0 : 1);
    if (after > r.endDate) r.endDate = after;
  }
  if (r.endDate - r.startDate > kMaxDays) r.endDate = r.startDate + kMaxDays;
}

// The original start of an occurrence as its key: a date, a floating time, or a time in UTC.
std::string occurrenceKey(icaltimetype t) {
  if (!t.is_date && t.zone != nullptr && !icaltime_is_utc(t))
    t = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
  return icaltime_as_ical_string(t);
}

// The event's start, resolved against the calendar's time zones.
icaltimetype datetimeOf(icalcomponent* e, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(e, kind);
  return p ? icalproperty_get_datetime_with_component(p, e) : icaltime_null_time();
}

// The fields every occurrence shares.
FeedEvent eventOf(icalcomponent* e) {
  FeedEvent f;
  f.uid = textOf(icalcomponent_get_uid(e));
  if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_URL_PROPERTY))
    f.url = textOf(icalproperty_get_url(p));
  EventRecord& r = f.fields;
  r.eventName = storedText(textOf(icalcomponent_get_summary(e)), events::kEventNameWidth);
  r.location = storedText(textOf(icalcomponent_get_location(e)), events::kLocationWidth);
  r.description = events::replaceAll(cp437Of(textOf(icalcomponent_get_description(e))), "\"", "'")
                      .substr(0, events::kDescriptionWidth);
  setContact(e, r);
  return f;
}

bool hasEnd(icalcomponent* e) {
  return icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY) != nullptr ||
         icalcomponent_get_first_property(e, ICAL_DURATION_PROPERTY) != nullptr;
}

// The start of a walk over the coming year's window for a rule that began at `start`: the
// same time of day and zone on the first day an occurrence still running could start, or
// `start` itself when that is later.
icaltimetype windowStart(icaltimetype start, double today) {
  const base::CivilDate d = base::civilDate(today - kMaxDays - 1);
  icaltimetype from = start;
  from.year = d.year;
  from.month = d.month;
  from.day = d.day;
  return icaltime_compare(from, start) > 0 ? from : start;
}

// How many values a rule's BY list holds (the arrays end with ICAL_RECURRENCE_ARRAY_MAX).
int listSize(const short* list, int size) {
  int n = 0;
  while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}

// A rule a time zone's observance may keep: yearly, at one time of day, on a few days of the
// year, as every real zone's rules are.
bool zoneRule(const icalrecurrencetype& r) {
  if (r.freq != ICAL_YEARLY_RECURRENCE) return false;
  if (listSize(r.by_second, ICAL_BY_SECOND_SIZE) > 1 ||
      listSize(r.by_minute, ICAL_BY_MINUTE_SIZE) > 1 || listSize(r.by_hour, ICAL_BY_HOUR_SIZE) > 1)
    return false;
  long days = 1;
  for (const int n :
       {listSize(r.by_month, ICAL_BY_MONTH_SIZE), listSize(r.by_day, ICAL_BY_DAY_SIZE),
        listSize(r.by_month_day, ICAL_BY_MONTHDAY_SIZE),
        listSize(r.by_year_day, ICAL_BY_YEARDAY_SIZE), listSize(r.by_week_no, ICAL_BY_WEEKNO_SIZE),
        listSize(r.by_set_pos, ICAL_BY_SETPOS_SIZE)})
    days *= n > 0 ? n : 1;
  return days <= 31;
}

// Keeps each VTIMEZONE's observances to the rules zoneRule takes: any other rule is dropped,
// its observance then the one change at its DTSTART. Done before any time is converted, so
// libical never expands such a rule.
void tameTimeZones(icalcomponent* calendar) {
  for (icalcomponent* z = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
       z; z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
    for (icalcomponent* o = icalcomponent_get_first_component(z, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(z, ICAL_ANY_COMPONENT)) {
      std::vector<icalproperty*> wild;
      for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
           p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY))
        if (!zoneRule(icalproperty_get_rrule(p))) wild.push_back(p);
      for (icalproperty* p : wild) {
        icalcomponent_remove_property(o, p);
        icalproperty_free(p);
      }
    }
  }
}

struct Reader {
  const FeedOptions& options;
  FeedReading& out;
  // Occurrences that have a VEVENT of their own, by UID.
  std::map<std::string, std::set<std::string>> overridden;
  std::chrono::steady_clock::time_point deadline;
  long steps = 0;
  bool overWork = false;  // the feed needs more work than a reading may do

  // True while the feed may have one more event or occurrence; counts the one it may not.
  bool roomInFeed() {
    if (static_cast<int>(out.events.size()) < options.mostPerFeed) return true;
    ++out.skipped.beyondFeed;
    return false;
  }

  // One step of a rule's walk; false (and overWork) once the reading has done all it may.
  bool step() {
    ++steps;
    if (steps > options.mostSteps ||
        (steps % 1024 == 0 && std::chrono::steady_clock::now() > deadline))
      overWork = true;
    return !overWork;
  }

  void single(icalcomponent* e, icaltimetype start, const std::string& occurrence) {
    if (!roomInFeed()) return;
    FeedEvent f = eventOf(e);
    f.occurrence = occurrence;
    icaltimetype end = icalcomponent_get_dtend(e);
    setDates(start, hasEnd(e) ? &end : nullptr, f.fields);
    f.startsBeforeToday = f.fields.startDate < options.today;
    out.events.push_back(std::move(f));
  }

  void repeating(icalcomponent* e, icaltimetype start, icalrecurrencetype rule) {
    if (rule.freq != ICAL_YEARLY_RECURRENCE && rule.freq != ICAL_MONTHLY_RECURRENCE &&
        rule.freq != ICAL_WEEKLY_RECURRENCE) {
      ++out.skipped.tooOften;
      return;
    }
    // Two times of day or more (BYHOUR, BYMINUTE, BYSECOND lists) repeat more often than daily.
    const auto values = [](int n) { return n > 0 ? n : 1; };
    if (values(listSize(rule.by_hour, ICAL_BY_HOUR_SIZE)) *
            values(listSize(rule.by_minute, ICAL_BY_MINUTE_SIZE)) *
            values(listSize(rule.by_second, ICAL_BY_SECOND_SIZE)) >
        1) {
      ++out.skipped.tooOften;
      return;
    }
    const std::string uid = textOf(icalcomponent_get_uid(e));
    std::set<std::string> excluded = overridden[uid];
    for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY))
      excluded.insert(occurrenceKey(icalproperty_get_datetime_with_component(p, e)));
    const bool withEnd = hasEnd(e);
    const icaldurationtype length =
        withEnd ? icaltime_subtract(icalcomponent_get_dtend(e), start) : icaldurationtype{};
    const FeedEvent shared = eventOf(e);
    const double lastDay = options.today + kWindowDays;
    Iterator it(icalrecur_iterator_new(rule, start));
    if (!it) {
      ++out.skipped.noStart;
      return;
    }
    // A rule without a count is walked from the window whenever it began (1601 or 1900); one
    // with a count has to be walked from its start to know which occurrences it has left.
    if (rule.count == 0) icalrecur_iterator_set_start(it.get(), windowStart(start, options.today));
    const size_t first = out.events.size();
    int taken = 0;
    double previousDay = -1;
    while (step()) {
      icaltimetype t = icalrecur_iterator_next(it.get());
      if (icaltime_is_null_time(t)) break;
      if (t.zone == nullptr) t.zone = start.zone;
      const double day = dayOf(wallTime(t));
      if (day > lastDay) break;
      // Twice on one day is more often than daily, whatever the rule's frequency says.
      if (day == previousDay) {
        out.events.resize(first);
        ++out.skipped.tooOften;
        return;
      }
      previousDay = day;
      const std::string key = occurrenceKey(t);
      if (excluded.count(key)) continue;
      if (taken >= options.mostPerEvent) {
        ++out.skipped.beyondEvent;
        continue;
      }
      if (day + kMaxDays < options.today) continue;  // over long before the window
      FeedEvent f = shared;
      f.occurrence = key;
      const icaltimetype end = icaltime_add(t, length);
      setDates(t, withEnd ? &end : nullptr, f.fields);
      // Occurrences that are over are not the feed's any more; one still running is.
      if (f.fields.endDate <= options.today) continue;
      if (!roomInFeed()) continue;
      f.startsBeforeToday = f.fields.startDate < options.today;
      out.events.push_back(std::move(f));
      ++taken;
    }
  }

  void event(icalcomponent* e) {
    const icaltimetype start = datetimeOf(e, ICAL_DTSTART_PROPERTY);
    if (icaltime_is_null_time(start) || textOf(icalcomponent_get_uid(e)).empty()) {
      ++out.skipped.noStart;
      return;
    }
    if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED) {
      ++out.skipped.cancelled;
      return;
    }
    if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
      single(e, start, occurrenceKey(datetimeOf(e, ICAL_RECURRENCEID_PROPERTY)));
      return;
    }
    if (icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY)) {
      repeating(e, start, icalproperty_get_rrule(rrule));
      return;
    }
    single(e, start, "");
  }
};

}  // namespace

FeedReading readFeed(std::string_view text, const FeedOptions& options) {
  FeedReading out;
  std::vector<ContentLine> lines;
  std::vector<size_t> eventLines;
  if (std::optional<Failure> failure = checkShape(text, lines, eventLines)) {
    out.errorLine = failure->line;
    out.error = failure->what;
    return out;
  }
  const std::string whole(text);
  Component calendar(icalparser_parse_string(whole.c_str()));
  if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
    out.errorLine = lines.front().number;
    out.error = "libical does not read the file as a calendar";
    return out;
  }
  tameTimeZones(calendar.get());
  out.read = true;
  for (icalproperty* p = icalcomponent_get_first_property(calendar.get(), ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(calendar.get(), ICAL_X_PROPERTY)) {
    if (base::toUpper(textOf(icalproperty_get_x_name(p))) == "X-WR-CALNAME")
      out.calendarName = base::trim(textOf(icalproperty_get_x(p)));
  }
  Reader reader{.options = options,
                .out = out,
                .overridden = {},
                .deadline = std::chrono::steady_clock::now() +
                            std::chrono::seconds(options.mostSeconds)};
  std::vector<icalcomponent*> vevents;
  for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
       e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
    vevents.push_back(e);
    if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr)
      reader.overridden[textOf(icalcomponent_get_uid(e))].insert(
          occurrenceKey(datetimeOf(e, ICAL_RECURRENCEID_PROPERTY)));
  }
  for (size_t i = 0; i < vevents.size(); ++i) {
    reader.event(vevents[i]);
    if (!reader.overWork) continue;
    FeedReading failed;
    failed.errorLine = i < eventLines.size() ? eventLines[i] : lines.front().number;
    failed.error = "the event " +
                   base::controlBytesAsBlanks(textOf(icalcomponent_get_uid(vevents[i])).substr(0, 60)) +
                   " repeats in a way that needs more work than an import may do (" +
                   std::to_string(options.mostSteps) + " steps of its rules, " +
                   std::to_string(options.mostSeconds) + " s)";
    return failed;
  }
  return out;
}

}  // namespace app::importing
