// The iCalendar export: event records to VEVENTs through libical, and the file replaced whole.
#include "app/export/icalendar_export.h"

#include <libical/ical.h>

#include <cmath>
#include <functional>
#include <memory>
#include <new>

#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/files.h"
#include "door/console/cp437.h"

namespace app::exporting {

namespace {

using events::EventRecord;

constexpr const char* kProductId = "-//Tidewell//Tidewell Calendar//EN";

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A libical constructor's result; it fails only when memory runs out.
template <typename T>
T* made(T* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// A stored text field for a calendar program: control codes (NUL padding, stray line ends,
// DEL) become blanks, the blanks around it go, and the rest is CP437 in UTF-8.
std::string fieldText(std::string_view stored) {
  std::string plain(stored);
  for (char& c : plain) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) c = ' ';
  }
  return door::cp437ToUtf8(base::trim(plain));
}

// The BBS name as one host-name label: letters and digits in lower case, every other run as
// one "-"; "tidewell" when nothing is left.
std::string hostLabel(std::string_view bbsName) {
  std::string label;
  for (unsigned char c : bbsName) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      label += static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      label += static_cast<char>(c - 'A' + 'a');
    } else if (!label.empty() && label.back() != '-') {
      label += '-';
    }
  }
  while (!label.empty() && label.back() == '-') label.pop_back();
  return label.empty() ? "tidewell" : label;
}

// iCalendar dates run from year 1 to 9999.
bool isCalendarDate(double serial) {
  static const double first = base::dateSerial(1, 1, 1);
  static const double last = base::dateSerial(9999, 12, 31);
  return std::isfinite(serial) && serial >= first && serial < last + 1;
}

// Dates a calendar can hold: a start and an end in range, the end not before the start.
bool hasCalendarDates(const EventRecord& r) {
  return isCalendarDate(r.startDate) && isCalendarDate(r.endDate) && r.endDate >= r.startDate;
}

icaltimetype calendarDay(double serial) {
  const base::CivilDate c = base::civilDate(serial);
  icaltimetype t = icaltime_null_date();
  t.year = c.year;
  t.month = c.month;
  t.day = c.day;
  return t;
}

// The day at a time of day, in the BBS's local time (floating: no time zone).
icaltimetype calendarDayAt(double day, int minuteOfDay) {
  icaltimetype t = calendarDay(day);
  t.is_date = 0;
  t.hour = minuteOfDay / 60;
  t.minute = minuteOfDay % 60;
  t.second = 0;  // a null date holds -1 in its time fields
  return t;
}

icaltimetype utcTime(std::chrono::sys_seconds stamp) {
  const auto day = std::chrono::floor<std::chrono::days>(stamp);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{stamp - day};
  icaltimetype t = icaltime_null_time();
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(hms.hours().count());
  t.minute = static_cast<int>(hms.minutes().count());
  t.second = static_cast<int>(hms.seconds().count());
  t.zone = icaltimezone_get_utc_timezone();
  return t;
}

// The minute of the day of a start time (a fraction of a day), or -1 for none: midnight and
// values that are not a time of day count as none.
int startMinute(const EventRecord& r) {
  if (!events::hasStartTime(r) || !(r.startTime < 1)) return -1;
  const auto minute = static_cast<int>(std::lround(r.startTime * 1440));
  return minute >= 1440 ? 1439 : minute;
}

// Who to contact: the name and the telephone, either alone when the other is blank.
std::string contactText(const EventRecord& r) {
  const std::string name = fieldText(r.contactName);
  const std::string phone = fieldText(r.contactPhone);
  if (name.empty() || phone.empty()) return name + phone;
  return name + ", " + phone;
}

void addText(icalcomponent* event, icalproperty* (*make)(const char*), const std::string& text) {
  if (!text.empty()) icalcomponent_add_property(event, made(make(text.c_str())));
}

icalcomponent* makeEvent(const EventRecord& r, const IcsOptions& options, icaltimetype stamp) {
  icalcomponent* event = made(icalcomponent_new(ICAL_VEVENT_COMPONENT));
  Component owned(event);
  icalcomponent_add_property(event,
                             made(icalproperty_new_uid(eventUid(r, options.bbsName).c_str())));
  icalcomponent_add_property(event, made(icalproperty_new_dtstamp(stamp)));
  const double firstDay = std::floor(r.startDate);
  // The day after the last: the end date itself for a multi-day event, else the day after the
  // start (a record whose end is not after its start is a one-day event).
  const double dayAfter = events::isMultiDay(r) ? std::floor(r.endDate) : firstDay + 1;
  const int minute = startMinute(r);
  if (minute < 0) {
    icalcomponent_add_property(event, made(icalproperty_new_dtstart(calendarDay(firstDay))));
    icalcomponent_add_property(event, made(icalproperty_new_dtend(calendarDay(dayAfter))));
  } else {
    icalcomponent_add_property(event,
                               made(icalproperty_new_dtstart(calendarDayAt(firstDay, minute))));
    // A one-day event is the moment it starts; a longer one runs to the end of its last day.
    if (events::isMultiDay(r))
      icalcomponent_add_property(event, made(icalproperty_new_dtend(calendarDayAt(dayAfter, 0))));
  }
  icalcomponent_add_property(event, made(icalproperty_new_summary(fieldText(r.eventName).c_str())));
  addText(event, icalproperty_new_location, fieldText(r.location));
  addText(event, icalproperty_new_contact, contactText(r));
  addText(event, icalproperty_new_description, fieldText(r.description));
  return owned.release();
}

// libical folds long lines at a blank where it finds one, and when the first 75 octets hold
// none it breaks right after the property's name, so a description without blanks showed as
// an empty "DESCRIPTION:" line to any reader that takes the first line for the property. The
// text is unfolded and folded again here: every line holds its first 75 octets and each
// continuation 74 after its blank, never cutting a UTF-8 character.
std::string refolded(std::string_view text) {
  std::string unfolded;
  unfolded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 2 < text.size() && text[i + 1] == '\n' &&
        (text[i + 2] == ' ' || text[i + 2] == '\t')) {
      i += 2;
      continue;
    }
    unfolded += text[i];
  }
  std::string out;
  out.reserve(unfolded.size() + unfolded.size() / 64);
  size_t start = 0;
  while (start < unfolded.size()) {
    size_t end = unfolded.find("\r\n", start);
    if (end == std::string::npos) end = unfolded.size();
    std::string_view line = std::string_view(unfolded).substr(start, end - start);
    size_t room = 75;
    while (line.size() > room) {
      size_t cut = room;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      out.append(line.substr(0, cut));
      out += "\r\n ";
      line.remove_prefix(cut);
      room = 74;
    }
    out.append(line);
    if (end < unfolded.size()) out += "\r\n";
    start = end + 2;
  }
  return out;
}

}  // namespace

std::string eventUid(const EventRecord& r, std::string_view bbsName) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string uid;
  for (unsigned char b : events::identityOf(r)) {
    uid += kHex[b >> 4];
    uid += kHex[b & 0xf];
  }
  return uid + "@" + hostLabel(bbsName);
}

namespace {

// The calendar written piece by piece, each piece whole lines: the calendar's own lines, each
// event's VEVENT as libical writes it (one event's tree at a time), then the calendar's end.
// libical writes a calendar as its properties, its components in turn, then its END line, so
// the pieces make the same bytes as the calendar written whole.
class CalendarPieces {
 public:
  CalendarPieces(const IcsOptions& options, const std::function<void(std::string_view)>& sink)
      : options_(options), stamp_(utcTime(options.stamp)), sink_(sink) {}

  void head() {
    Component calendar(made(icalcomponent_new(ICAL_VCALENDAR_COMPONENT)));
    icalcomponent_add_property(calendar.get(), made(icalproperty_new_version("2.0")));
    icalcomponent_add_property(calendar.get(), made(icalproperty_new_prodid(kProductId)));
    std::string name = fieldText(options_.bbsName);
    icalproperty* calendarName =
        made(icalproperty_new_x(name.empty() ? "Tidewell Calendar" : name.c_str()));
    icalproperty_set_x_name(calendarName, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), calendarName);
    std::string text = serialised(calendar.get());
    const size_t end = text.rfind(kCalendarEnd);
    if (end == std::string::npos || end + kCalendarEnd.size() != text.size())
      throw base::DoorError(base::kIllegalFunctionCall, "libical wrote no calendar end");
    text.resize(end);
    sink_(text);
  }

  void event(const EventRecord& r) {
    if (r.deletedFlag != 0 || events::isExpired(r, options_.today)) return;
    if (!hasCalendarDates(r)) {
      ++counts_.leftOut;
      return;
    }
    Component event(makeEvent(r, options_, stamp_));
    sink_(serialised(event.get()));
    ++counts_.events;
  }

  void tail() { sink_(kCalendarEnd); }

  IcsCounts counts() const { return counts_; }

 private:
  static constexpr std::string_view kCalendarEnd = "END:VCALENDAR\r\n";

  static std::string serialised(icalcomponent* c) {
    char* text = made(icalcomponent_as_ical_string_r(c));
    std::string out = refolded(text);
    icalmemory_free_buffer(text);
    return out;
  }

  const IcsOptions& options_;
  const icaltimetype stamp_;
  const std::function<void(std::string_view)>& sink_;
  IcsCounts counts_;
};

constexpr int32_t kBlockRecords = 256;  // decoded records held at once

}  // namespace

IcsCalendar buildIcsCalendar(const std::vector<EventRecord>& records, const IcsOptions& options) {
  IcsCalendar result;
  const std::function<void(std::string_view)> sink = [&](std::string_view piece) {
    result.text.append(piece);
  };
  CalendarPieces pieces(options, sink);
  pieces.head();
  for (const EventRecord& r : records) pieces.event(r);
  pieces.tail();
  result.events = pieces.counts().events;
  result.leftOut = pieces.counts().leftOut;
  return result;
}

IcsCalendar writeIcsFile(const events::EventsPaths& paths, const std::string& targetPath,
                         const IcsOptions& options) {
  const events::EventsSnapshot events(paths);
  base::files::FileReplacement file(targetPath);
  const std::function<void(std::string_view)> sink = [&](std::string_view piece) {
    file.append(piece);
  };
  CalendarPieces pieces(options, sink);
  pieces.head();
  for (int32_t first = 1; first <= events.count(); first += kBlockRecords)
    for (const EventRecord& r : events.recordsFrom(first, kBlockRecords)) pieces.event(r);
  pieces.tail();
  file.commit();
  IcsCalendar result;
  result.events = pieces.counts().events;
  result.leftOut = pieces.counts().leftOut;
  return result;
}

}  // namespace app::exporting
