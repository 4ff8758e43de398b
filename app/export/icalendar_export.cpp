// The iCalendar export: event records to VEVENTs, written as the records are read, and the file
// replaced whole.
#include "app/export/icalendar_export.h"

#include <libical/ical.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/files.h"
#include "door/host_terminal.h"
#include "serial/charset/cp437.h"

namespace app::exporting {

namespace {

using events::EventRecord;

constexpr const char* kProductId = "-//Tidewell//Tidewell Calendar//EN";

// A stored text field without the blanks around it (control codes count as blanks: NUL
// padding, stray line ends, DEL).
std::string_view trimmedField(std::string_view stored) {
  const auto blank = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7f;
  };
  while (!stored.empty() && blank(stored.front())) stored.remove_prefix(1);
  while (!stored.empty() && blank(stored.back())) stored.remove_suffix(1);
  return stored;
}

enum class ValueKind { text, other };

// Appends stored CP437 text as a property value in UTF-8: control codes as blanks, and for a
// TEXT value the backslash, semicolon and comma escaped (for any other value the backslash
// alone). Runs of plain ASCII go across whole.
void appendValue(std::string& out, std::string_view stored, ValueKind kind) {
  const auto plain = [kind](unsigned char b) {
    return b >= 0x20 && b < 0x7f && b != '\\' &&
           (kind == ValueKind::other || (b != ';' && b != ','));
  };
  size_t at = 0;
  while (at < stored.size()) {
    size_t run = at;
    while (run < stored.size() && plain(static_cast<unsigned char>(stored[run]))) ++run;
    out.append(stored.substr(at, run - at));
    if (run == stored.size()) break;
    const auto b = static_cast<unsigned char>(stored[run]);
    if (b >= 0x80) {
      serial::appendUtf8(out, serial::cp437ToUnicode(b));
    } else if (b < 0x20 || b == 0x7f) {
      out += ' ';
    } else {
      out += '\\';
      out += static_cast<char>(b);
    }
    at = run + 1;
  }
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

// The minute of the day of a start time (a fraction of a day), or -1 for none: midnight and
// values that are not a time of day count as none.
int startMinute(const EventRecord& r) {
  if (!events::hasStartTime(r) || !(r.startTime < 1)) return -1;
  const auto minute = static_cast<int>(std::lround(r.startTime * 1440));
  return minute >= 1440 ? 1439 : minute;
}

void appendDigits(std::string& out, int value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  out.append(digits, static_cast<size_t>(width));
}

// A day as a DATE (yyyymmdd).
void appendDay(std::string& out, double serial) {
  const base::CivilDate c = base::civilDate(serial);
  appendDigits(out, c.year, 4);
  appendDigits(out, c.month, 2);
  appendDigits(out, c.day, 2);
}

// The zone an export writes its times in.
struct ExportZone {
  enum class Kind { floating, utc, named } kind = Kind::floating;
  std::string tzid;       // the TZID parameter's value, for a named zone
  std::string vtimezone;  // its VTIMEZONE component, whole lines
};

bool isUtcName(std::string_view name) {
  for (const char* utc : {"UTC", "Etc/UTC", "UCT", "Etc/UCT", "Zulu", "Etc/Zulu", "GMT", "Etc/GMT",
                          "GMT0", "Etc/GMT0", "Universal", "Etc/Universal"})
    if (name == utc) return true;
  return false;
}

ExportZone exportZone(const std::string& wanted) {
  const std::string name = wanted.empty() ? hostZoneName() : wanted;
  ExportZone z;
  if (name.empty()) return z;
  if (isUtcName(name)) {
    z.kind = ExportZone::Kind::utc;
    return z;
  }
  // Only names of the tz database's form reach libical, which looks them up as files.
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '/' || c == '_' || c == '-' || c == '+')) return z;
  if (name.find("..") != std::string::npos || name.front() == '/') return z;
  icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
  icalcomponent* component = zone ? icaltimezone_get_component(zone) : nullptr;
  if (component == nullptr) return z;
  // The zone's own name as its TZID, in place of libical's prefixed one, so that calendar
  // programs match it to their own zone.
  icalcomponent* copy = icalcomponent_new_clone(component);
  if (icalproperty* id = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
    icalproperty_set_tzid(id, name.c_str());
  char* text = icalcomponent_as_ical_string_r(copy);
  icalcomponent_free(copy);
  if (text == nullptr) return z;
  z.vtimezone = text;
  std::free(text);
  z.kind = ExportZone::Kind::named;
  z.tzid = name;
  return z;
}

// The day at a time of day as a DATE-TIME in the export's zone: with its TZID, in UTC, or
// floating.
void appendDayAt(std::string& out, std::string_view name, double day, int minuteOfDay,
                 const ExportZone& zone) {
  out += name;
  if (zone.kind == ExportZone::Kind::named) {
    out += ";TZID=";
    out += zone.tzid;
  }
  out += ':';
  appendDay(out, day);
  out += 'T';
  appendDigits(out, minuteOfDay / 60, 2);
  appendDigits(out, minuteOfDay % 60, 2);
  out += "00";
  if (zone.kind == ExportZone::Kind::utc) out += 'Z';  // the records' wall clock is UTC itself
}

// The moment as a DATE-TIME in UTC.
std::string utcText(std::chrono::sys_seconds stamp) {
  const auto day = std::chrono::floor<std::chrono::days>(stamp);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{stamp - day};
  std::string out;
  appendDigits(out, static_cast<int>(ymd.year()), 4);
  appendDigits(out, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
  appendDigits(out, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
  out += 'T';
  appendDigits(out, static_cast<int>(hms.hours().count()), 2);
  appendDigits(out, static_cast<int>(hms.minutes().count()), 2);
  appendDigits(out, static_cast<int>(hms.seconds().count()), 2);
  out += 'Z';
  return out;
}

// One content line, folded: the line holds its first 75 octets and each continuation, after
// its blank, the next 74, never cutting a UTF-8 character (a line without blanks still starts
// with its own value, which some readers take as the whole property).
void appendFolded(std::string& out, std::string_view line) {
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
  out += "\r\n";
}

// Appends the property line `name`:`value` (stored text, as a TEXT value) folded.
void appendTextProperty(std::string& out, std::string& line, std::string_view name,
                        std::string_view stored) {
  const std::string_view value = trimmedField(stored);
  line.assign(name);
  line += ':';
  appendValue(line, value, ValueKind::text);
  appendFolded(out, line);
}

// The same, left out when the value is blank.
void appendTextPropertyIfGiven(std::string& out, std::string& line, std::string_view name,
                               std::string_view stored) {
  if (!trimmedField(stored).empty()) appendTextProperty(out, line, name, stored);
}

// Who to contact: the name and the telephone, either alone when the other is blank.
void appendContact(std::string& out, std::string& line, const EventRecord& r) {
  const std::string_view name = trimmedField(r.contactName);
  const std::string_view phone = trimmedField(r.contactPhone);
  if (name.empty() && phone.empty()) return;
  line.assign("CONTACT:");
  appendValue(line, name, ValueKind::text);
  if (!name.empty() && !phone.empty()) line += "\\, ";
  appendValue(line, phone, ValueKind::text);
  appendFolded(out, line);
}

}  // namespace

namespace {

// The id before its "@".
void appendIdentity(std::string& out, const EventRecord& r) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned char b : events::identityOf(r)) {
    out += kHex[b >> 4];
    out += kHex[b & 0xf];
  }
}

}  // namespace

std::string hostZoneName() {
  std::string tz = door::environmentValue("TZ");
  if (!tz.empty() && tz.front() == ':') tz.erase(0, 1);
  std::string path;
  if (!tz.empty()) {
    if (tz.front() != '/') return tz;
    path = tz;
  } else {
    std::error_code ec;
    path = std::filesystem::read_symlink("/etc/localtime", ec).string();
    if (ec) {
      const std::vector<std::string> lines = base::files::exists("/etc/timezone")
                                                 ? base::files::readLines("/etc/timezone", 1)
                                                 : std::vector<std::string>{};
      return lines.empty() ? std::string() : base::trim(lines[0]);
    }
  }
  const size_t at = path.find("zoneinfo/");
  return at == std::string::npos ? std::string() : path.substr(at + 9);
}

std::string eventUid(const EventRecord& r, std::string_view bbsName) {
  std::string uid;
  appendIdentity(uid, r);
  return uid + "@" + hostLabel(bbsName);
}

namespace {

// The calendar written piece by piece, each piece whole lines: the calendar's own lines, each
// event's VEVENT, then the calendar's end. Properties come in a fixed order, their values
// escaped and their lines folded as RFC 5545 asks (the bytes libical writes for the same tree).
class CalendarPieces {
 public:
  CalendarPieces(const IcsOptions& options, const std::function<void(std::string_view)>& sink)
      : options_(options),
        stamp_(utcText(options.stamp)),
        host_("@" + hostLabel(options.bbsName)),
        zone_(exportZone(options.timeZone)),
        sink_(sink) {}

  void head() {
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:";
    out += kProductId;
    out += "\r\n";
    const std::string_view name = trimmedField(options_.bbsName);
    line_ = "X-WR-CALNAME:";
    appendValue(line_, name.empty() ? "Tidewell Calendar" : name, ValueKind::other);
    appendFolded(out, line_);
    out += zone_.vtimezone;
    sink_(out);
  }

  void event(const EventRecord& r) {
    if (r.deletedFlag != 0 || events::isExpired(r, options_.today)) return;
    if (!hasCalendarDates(r)) {
      ++counts_.leftOut;
      return;
    }
    out_.assign("BEGIN:VEVENT\r\n");
    uid_.clear();
    appendIdentity(uid_, r);
    uid_ += host_;  // as eventUid() makes it
    appendTextProperty(out_, line_, "UID", uid_);
    out_ += "DTSTAMP:";
    out_ += stamp_;
    out_ += "\r\n";
    const double firstDay = std::floor(r.startDate);
    // The day after the last: the end date itself for a multi-day event, else the day after
    // the start (a record whose end is not after its start is a one-day event).
    const double dayAfter = events::isMultiDay(r) ? std::floor(r.endDate) : firstDay + 1;
    const int minute = startMinute(r);
    if (minute < 0) {
      out_ += "DTSTART;VALUE=DATE:";
      appendDay(out_, firstDay);
      out_ += "\r\nDTEND;VALUE=DATE:";
      appendDay(out_, dayAfter);
      out_ += "\r\n";
    } else {
      appendDayAt(out_, "DTSTART", firstDay, minute, zone_);
      out_ += "\r\n";
      // A one-day event is the moment it starts; a longer one runs to the end of its last day.
      if (events::isMultiDay(r)) {
        appendDayAt(out_, "DTEND", dayAfter, 0, zone_);
        out_ += "\r\n";
      }
    }
    appendTextProperty(out_, line_, "SUMMARY", r.eventName);
    appendTextPropertyIfGiven(out_, line_, "LOCATION", r.location);
    appendContact(out_, line_, r);
    appendTextPropertyIfGiven(out_, line_, "DESCRIPTION", r.description);
    out_ += "END:VEVENT\r\n";
    sink_(out_);
    ++counts_.events;
  }

  void tail() { sink_("END:VCALENDAR\r\n"); }

  IcsCounts counts() const { return counts_; }

 private:
  const IcsOptions& options_;
  const std::string stamp_;
  const std::string host_;  // "@" and the BBS name as a host-name label
  const ExportZone zone_;
  const std::function<void(std::string_view)>& sink_;
  std::string out_;   // the event being written
  std::string line_;  // the property line being folded
  std::string uid_;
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
