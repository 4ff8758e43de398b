// The iCalendar export read back by libical's parser and by Python's icalendar, ids across
// edits and packs, and the target file replaced whole.
#include "app/export/icalendar_export.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "base/dates.h"
#include "serial/charset/cp437.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/rng.h"

namespace {

using app::events::EventRecord;
using app::exporting::buildIcsCalendar;
using app::exporting::eventUid;
using app::exporting::IcsOptions;
using app::exporting::writeIcsFile;
using calendar_testing::errorOf;
using calendar_testing::event;
using calendar_testing::ProgramDir;

// 22 December 2026 12:00:00 UTC.
constexpr std::chrono::sys_seconds kStamp{std::chrono::seconds{1797940800}};

// An `n` of zero or less gives an empty string.
std::string repeated(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// The BBS's zone named, so the calendar is the same on any test machine.
IcsOptions options() {
  // The day matches `kStamp`, and the records and expected rows below are built around it. A fixed
  // stamp and zone keep the clock and the machine out of the output.
  return {.today = base::dateSerial(2026, 12, 22),
          .bbsName = "Harbour Lights BBS",
          .stamp = kStamp,
          .timeZone = "Europe/Berlin"};
}

// Every kind of date, texts in CP437 with the characters iCalendar escapes, control codes, and
// the records that must stay out: killed, expired, and dates that are not dates.
std::vector<EventRecord> sampleRecords() {
  std::vector<EventRecord> rs;
  // The arguments after the name are year, month, day, number of days, hour and minute; an event
  // without a time is exported as dates alone.
  rs.push_back(event("Swap meet", 2027, 3, 5));
  rs.push_back(event("Field Day", 2027, 6, 26, 3));
  rs.push_back(event("Club meeting", 2027, 1, 14, 1, 19, 30));
  rs.push_back(event("Hamfest", 2027, 2, 20, 2, 9, 0));
  // Two days from 31 December carry the end into the next year.
  rs.push_back(event("New Year", 2027, 12, 31, 2));
  rs.push_back(event("Today", 2026, 12, 22));
  // It began two days before `options().today` but runs through 24 December, so it has not
  // expired, while "Yesterday" below ended on the 21st.
  rs.push_back(event("Still running", 2026, 12, 20, 5));
  rs.push_back(event("Yesterday", 2026, 12, 21));
  EventRecord killed = event("Killed", 2027, 1, 2);
  killed.deletedFlag = app::events::kKilled;
  rs.push_back(killed);
  EventRecord noStart = event("No start", 2027, 1, 3);
  // Only the start is spoiled here and only the end in "Far end", so each of the two dates is
  // shown to be checked by itself.
  noStart.startDate = std::nan("");
  rs.push_back(noStart);
  EventRecord farEnd = event("Far end", 2027, 1, 4);
  farEnd.endDate = 1e300;
  rs.push_back(farEnd);

  EventRecord texts = event("Caf\x82 \xC9\xCD\xBB, a; b\\c", 2027, 4, 1);
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The blank, the two control codes and the next blank after "Hall" become four blanks, and the
  // blanks and line end around the text are dropped.
  texts.location = std::string("  Hall \0\x07 B\r\n ", 14);
  texts.contactName = "J\x81rgen";
  texts.contactPhone = "555-0199";
  // The literal is split after \xE1 because the "e" that follows is a hex digit and would be read
  // as part of the escape.
  texts.description = repeated(
      "Stra\xE1"
      "e \xF1 ",
      40);  // the full 320 characters
  rs.push_back(texts);
  EventRecord bare = event("Bare", 2027, 4, 2);
  // The place and phone are empty and the contact is only blanks; all of them must read back as
  // empty text.
  bare.location = "";
  bare.contactName = "   ";
  bare.contactPhone = "";
  rs.push_back(bare);
  // The number is part of the UID, and these records never pass through the events file, so each
  // gets its own here. Without it the check for distinct UIDs would have nothing to rest on.
  for (size_t i = 0; i < rs.size(); ++i) rs[i].recordNumber = static_cast<int16_t>(i + 1);
  return rs;
}

// What a calendar program should see of each exported event, in file order:
// summary | start | end | location | contact | description.
std::vector<std::string> expectedEvents() {
  // The end is the day after the last one, as iCalendar counts it: one day on 5 March ends on 6
  // March. A timed event of one day has no end ("-"), and a timed one of several days ends at
  // midnight after its last day. Of the 13 samples nine are here, without "Yesterday", "Killed",
  // "No start" and "Far end".
  return {
      "Swap meet | 2027-03-05 | 2027-03-06 | Club house | Sam Sysop, 555-0100 | ",
      "Field Day | 2027-06-26 | 2027-06-29 | Club house | Sam Sysop, 555-0100 | ",
      "Club meeting | 2027-01-14T19:30:00 | - | Club house | Sam Sysop, 555-0100 | ",
      "Hamfest | 2027-02-20T09:00:00 | 2027-02-22T00:00:00 | Club house | Sam Sysop, 555-0100 | ",
      "New Year | 2027-12-31 | 2028-01-02 | Club house | Sam Sysop, 555-0100 | ",
      "Today | 2026-12-22 | 2026-12-23 | Club house | Sam Sysop, 555-0100 | ",
      "Still running | 2026-12-20 | 2026-12-25 | Club house | Sam Sysop, 555-0100 | ",
      "Café ╔═╗, a; b\\c | 2027-04-01 | 2027-04-02 | Hall    B | Jürgen, 555-0199 | " +
          repeated("Straße ± ", 39) + "Straße ±",
      "Bare | 2027-04-02 | 2027-04-03 |  |  | ",
  };
}

// The pointer owns the whole parsed tree. Components and properties reached through it belong to
// it and must not be freed or used after it is gone.
struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The zone is not printed, so a timed value shows the hour as written in the calendar, not one
// converted to UTC.
std::string isoTime(icaltimetype t) {
  char buf[32];
  if (t.is_date)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
  return buf;
}

// A missing property and an empty one both give "", so the rows cannot tell them apart. libical
// has already undone the escapes in the value.
std::string textOf(icalcomponent* e, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(e, kind);
  if (p == nullptr) return "";
  const char* s = icalvalue_get_text(icalproperty_get_value(p));
  return s ? s : "";
}

// The "-" stands for a missing property, which is how a timed event of one day shows its lack of
// an end.
std::string timeOf(icalcomponent* e, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(e, kind);
  return p ? isoTime(icalvalue_get_datetime(icalproperty_get_value(p))) : "-";
}

// One parsed calendar as libical sees it.
struct LibicalView {
  std::vector<std::string> events;  // as in expectedEvents()
  // Entry i here and in `stamps` belongs to entry i of `events`.
  std::vector<std::string> uids;
  std::vector<std::string> stamps;
  int errors = 0;  // X-LIC-ERROR properties: what the parser could not read
};

// libical leaves an error property in the component where it met the trouble, and counting covers
// one component only, so the nested ones are visited too. Each component keeps its own place in a
// walk, so the recursion does not disturb the loop above it.
int countErrors(icalcomponent* c) {
  int n = icalcomponent_count_properties(c, ICAL_XLICERROR_PROPERTY);
  for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
       sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
    n += countErrors(sub);
  return n;
}

LibicalView parseWithLibical(const std::string& text) {
  Component cal(icalparser_parse_string(text.c_str()));
  // An ASSERT cannot be used in a function that returns a value, so a failed parse is noted here
  // and the empty view returned below.
  EXPECT_NE(cal, nullptr);
  LibicalView v;
  if (!cal) return v;
  EXPECT_EQ(icalcomponent_isa(cal.get()), ICAL_VCALENDAR_COMPONENT);
  for (icalcomponent* e = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(cal.get(), ICAL_VEVENT_COMPONENT)) {
    v.events.push_back(
        textOf(e, ICAL_SUMMARY_PROPERTY) + " | " + timeOf(e, ICAL_DTSTART_PROPERTY) + " | " +
        timeOf(e, ICAL_DTEND_PROPERTY) + " | " + textOf(e, ICAL_LOCATION_PROPERTY) + " | " +
        textOf(e, ICAL_CONTACT_PROPERTY) + " | " + textOf(e, ICAL_DESCRIPTION_PROPERTY));
    v.uids.push_back(icalcomponent_get_uid(e));
    // libical hands out this string from a buffer it reuses later; storing it as a std::string
    // copies it in time.
    v.stamps.push_back(icaltime_as_ical_string(icalcomponent_get_dtstamp(e)));
  }
  // The calendar's required properties; each event's (UID, DTSTAMP) are looked at above.
  icalproperty* version = icalcomponent_get_first_property(cal.get(), ICAL_VERSION_PROPERTY);
  EXPECT_TRUE(version && std::string(icalproperty_get_version(version)) == "2.0");
  EXPECT_NE(icalcomponent_get_first_property(cal.get(), ICAL_PRODID_PROPERTY), nullptr);
  v.errors = countErrors(cal.get());
  return v;
}

// The text without its folds.
std::string unfoldedText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A fold is three bytes, CR LF and a blank: two are skipped here and the third by the loop's
    // own step. "ab\r\n cd" becomes "abcd", while a CR LF with no blank after it stays as the end
    // of a line.
    if (text.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

TEST(IcalendarExport, LibicalReadsBackEveryEventItsDatesAndItsText) {
  const app::exporting::IcsCalendar cal = buildIcsCalendar(sampleRecords(), options());
  EXPECT_EQ(cal.events, 9);
  EXPECT_EQ(cal.leftOut, 2);  // "No start" and "Far end"; killed and expired ones are not counted
  const LibicalView v = parseWithLibical(cal.text);
  EXPECT_EQ(v.errors, 0) << cal.text;
  EXPECT_EQ(v.events, expectedEvents());
  // A set drops repeats, so equal sizes mean that no two events share an id.
  EXPECT_EQ(std::set<std::string>(v.uids.begin(), v.uids.end()).size(), v.uids.size());
  EXPECT_EQ(v.stamps, std::vector<std::string>(v.uids.size(), "20261222T120000Z"));
}

TEST(IcalendarExport, EveryLineIsFoldedAndFreeOfControlCodes) {
  const std::string text = buildIcsCalendar(sampleRecords(), options()).text;
  ASSERT_GE(text.size(), 2u);
  // The loop below depends on this: with a closing CR LF, each search from the start of a line
  // finds an end.
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    // The limit is in octets, not letters, and leaves out the CR LF. The blank that opens a folded
    // line is counted.
    EXPECT_LE(line.size(), 75u) << line;
    // The unsigned type matters: the bytes of UTF-8 letters are 0x80 and up, and as signed chars
    // they would be negative and fail the comparison.
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << "in: " << line;
    start = end + 2;
  }
}

// Descriptions without blanks (plain letters, CP437 letters that take two UTF-8 octets, and
// a blank only past the first line) start on the DESCRIPTION line itself and read back whole,
// both by libical and by unfolding the lines as RFC 5545 says.
TEST(IcalendarExport, DescriptionsWithoutBlanksAreWrittenWhole) {
  // Each of the three texts is 320 characters long: 32 times 10, 320 times 1, and 150 + 1 + 169.
  const std::string letters = repeated("abcdefghij", 32);
  const std::string accented = repeated("\x82", 320);
  const std::string lateBlank = repeated("x", 150) + " " + repeated("y", 169);
  for (const std::string& description : {letters, accented, lateBlank}) {
    EventRecord r = event("Long words", calendar_testing::comingYear(), 5, 1);
    r.description = description;
    IcsOptions o = options();
    // The first day of the year before the event keeps it ahead of "today" in whatever year the
    // test runs.
    o.today = base::dateSerial(calendar_testing::comingYear() - 1, 1, 1);
    const std::string text = buildIcsCalendar({r}, o).text;
    const std::string utf8 = serial::cp437ToUtf8(description);
    const size_t at = text.find("\r\nDESCRIPTION:");
    ASSERT_NE(at, std::string::npos) << text;
    // `at` points to the CR LF in front of the property, so the search starts two bytes later;
    // otherwise it would find that same line end again.
    const size_t lineEnd = text.find("\r\n", at + 2);
    const std::string firstLine = text.substr(at + 2, lineEnd - at - 2);
    // A writer that folds only at blanks would leave the first line with the property name alone.
    EXPECT_GT(firstLine.size(), std::string("DESCRIPTION:").size()) << text;
    // "DESCRIPTION:" is 12 bytes long; what follows it must be the beginning of the UTF-8 text.
    EXPECT_EQ(utf8.rfind(firstLine.substr(12), 0), 0u) << firstLine;
    const std::string unfolded = unfoldedText(text);
    EXPECT_NE(unfolded.find("\r\nDESCRIPTION:" + utf8 + "\r\n"), std::string::npos) << text;
    const LibicalView v = parseWithLibical(text);
    ASSERT_EQ(v.events.size(), 1u);
    // The description is the last field of the row, so the text after the last separator, three
    // bytes long, is the whole of it.
    EXPECT_EQ(v.events[0].substr(v.events[0].rfind(" | ") + 3), utf8);
  }
}

// Python's icalendar, the Debian package for the system's python3, when it is installed.
bool pythonIcalendarPresent() {
  // The exit status is zero only when python3 runs and the import succeeds.
  return std::system("/usr/bin/python3 -c 'import icalendar' >/dev/null 2>&1") == 0;
}

std::vector<std::string> runLines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return lines;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // A script stopped by an error or by its own assert exits with another status, and the failure
  // then shows what it had printed.
  EXPECT_EQ(::pclose(p), 0) << out;
  size_t start = 0;
  // Only text closed by a newline counts as a line; a remainder without one is dropped.
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  return lines;
}

TEST(IcalendarExport, PythonsIcalendarReadsTheSameEvents) {
  if (!pythonIcalendarPresent()) GTEST_SKIP() << "python3-icalendar is not installed";
  ProgramDir p;
  const app::exporting::IcsCalendar cal = buildIcsCalendar(sampleRecords(), options());
  p.dir.write("events.ics", cal.text);
  // The script prints the fields of `expectedEvents()` in the same order, with "-" for a missing
  // time, and adds the UID as a seventh. Its assert requires each DTSTAMP to be in UTC.
  p.dir.write("read.py", R"(import sys, icalendar
sys.stdout.reconfigure(encoding='utf-8')
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for e in cal.walk('VEVENT'):
    t = lambda k: e.decoded(k).isoformat() if k in e else '-'
    s = lambda k: str(e.get(k, ''))
    assert e.decoded('dtstamp').utcoffset().total_seconds() == 0
    print(' | '.join([s('summary'), t('dtstart'), t('dtend'), s('location'), s('contact'),
                      s('description'), s('uid')]))
)");
  std::vector<std::string> lines =
      runLines("/usr/bin/python3 " + p.file("read.py") + " " + p.file("events.ics"));
  const LibicalView v = parseWithLibical(cal.text);
  std::vector<std::string> expected = expectedEvents();
  // The loop below reads `v.uids` by the index of `expected`, so the sizes must agree first.
  ASSERT_EQ(expected.size(), v.uids.size());
  // Times end in ":00 |", which the rows of plain dates do not contain. "19:30:00 |" becomes
  // "19:30:00+01:00 |", and the search moves on by 11, the length of the new text. One offset is
  // enough because the timed samples fall in January and February.
  for (size_t i = 0; i < expected.size(); ++i) {
    // Python gives the times their zone's offset: Berlin's in winter.
    for (size_t at = 0; (at = expected[i].find(":00 |", at)) != std::string::npos; at += 11)
      expected[i].replace(at, 5, ":00+01:00 |");
    expected[i] += " | " + v.uids[i];
  }
  EXPECT_EQ(lines, expected);
}

// Each timed event is written in the BBS's zone with its VTIMEZONE, so a subscriber sees the
// hour callers see; in UTC when that is the zone, and floating when libical does not know it.
TEST(IcalendarExport, TimesCarryTheBbsZone) {
  // A July date puts the event in summer time; the clock must still read 19:30, with no shift from
  // the zone's offset.
  EventRecord meeting = event("Club meeting", 2027, 7, 14, 1, 19, 30);
  meeting.recordNumber = 1;
  // The digits are the same in each row and only the marking differs: a TZID, a trailing Z, or
  // nothing. The last two names are a POSIX rule and a path, not names in the zone database.
  const struct {
    const char *zone, *start;
    bool vtimezone;
  } cases[] = {
      {"Europe/Berlin", "DTSTART;TZID=Europe/Berlin:20270714T193000\r\n", true},
      {"America/Los_Angeles", "DTSTART;TZID=America/Los_Angeles:20270714T193000\r\n", true},
      {"Etc/UTC", "DTSTART:20270714T193000Z\r\n", false},
      {"CET-1CEST", "DTSTART:20270714T193000\r\n", false},
      {"../../etc/passwd", "DTSTART:20270714T193000\r\n", false},
  };
  for (const auto& c : cases) {
    IcsOptions o = options();
    o.timeZone = c.zone;
    const std::string text = buildIcsCalendar({meeting}, o).text;
    EXPECT_NE(text.find(c.start), std::string::npos) << c.zone << "\n" << text;
    // The comparison works both ways: a definition must be present when the row asks for one and
    // absent when it does not. Its TZID must be the name that DTSTART uses.
    EXPECT_EQ(text.find("BEGIN:VTIMEZONE\r\nTZID:" + std::string(c.zone) + "\r\n") !=
                  std::string::npos,
              c.vtimezone)
        << text;
    EXPECT_EQ(parseWithLibical(text).errors, 0);
  }
}

TEST(IcalendarExport, UidIsTheStoredIdentityAtTheBbsName) {
  EventRecord r = event("Swap meet", 2027, 3, 5);
  r.recordNumber = 1;  // datePosted 1 December 1996, adFileName NOADFILE
  // In front of the "@" stand, in hex, the record number in two bytes, low byte first (0100 for
  // 1), the posting date as an eight-byte double, and the eight letters of the ad file name. The
  // event's own name, dates and place take no part.
  EXPECT_EQ(eventUid(r, "Harbour Lights BBS"),
            "0100000000000049e1404e4f414446494c45@harbour-lights-bbs");
  // Letters are lowered, and a run of other characters between words becomes one hyphen, with none
  // at the ends. A name that leaves nothing gets the fixed label, so the part after the "@" is not
  // empty.
  const struct {
    const char* bbsName;
    const char* label;
  } cases[] = {
      {"", "tidewell"},
      {"  ** ", "tidewell"},
      {"\x8F"
       "land -- Node 2!",
       "land-node-2"},
      {"DOCKSIDE", "dockside"},
  };
  for (const auto& c : cases) {
    const std::string uid = eventUid(r, c.bbsName);
    EXPECT_EQ(uid.substr(uid.find('@') + 1), c.label) << c.bbsName;
  }
}

// Events with the same summary would overwrite each other here, so callers need distinct names.
std::map<std::string, std::string> uidsByName(const std::string& text) {
  Component cal(icalparser_parse_string(text.c_str()));
  std::map<std::string, std::string> out;
  for (icalcomponent* e = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(cal.get(), ICAL_VEVENT_COMPONENT))
    out[icalcomponent_get_summary(e)] = icalcomponent_get_uid(e);
  return out;
}

TEST(IcalendarExport, IdsSurviveAnEditAndAPackAndExpiredEventsDropOut) {
  ProgramDir p;
  for (const char* name : {"Gone", "Edited", "Kept", "Past"}) {
    EventRecord r = event(name, 2027, 1, 10);
    // The 23rd is still ahead at the first export, dated the 22nd, and past at the second, dated
    // the 24th.
    if (std::string(name) == "Past") r = event(name, 2026, 12, 23);
    app::events::appendRecord(p.paths, r);
  }
  const std::string target = p.file("events.ics");
  writeIcsFile(p.paths, target, options());
  const std::map<std::string, std::string> before = uidsByName(p.dir.read("events.ics"));
  ASSERT_EQ(before.size(), 4u);

  // Record 2 is "Edited", by the order of appending. The edit has to come before the pack, because
  // the pack moves the records and 2 would then be another one.
  EventRecord edited = app::events::readRecord(p.paths, 2);
  edited.eventName = "Edited again";
  edited.startDate = base::dateSerial(2027, 2, 1);
  edited.endDate = edited.startDate + 2;
  edited.location = "Elsewhere";
  app::events::writeRecord(p.paths, 2, edited);
  // Packing away record 1 moves the rest up, so an id taken from the place in the file would
  // change here.
  app::events::markKilled(p.paths, 1);
  app::events::packEvents(p.paths);
  IcsOptions later = options();
  later.today = base::dateSerial(2026, 12, 24);  // "Past" has expired
  const app::exporting::IcsCalendar after = writeIcsFile(p.paths, target, later);

  EXPECT_EQ(after.events, 2);
  const std::map<std::string, std::string> now = uidsByName(p.dir.read("events.ics"));
  // The same ids let a calendar program update the entries it already has instead of adding new
  // ones.
  EXPECT_EQ(now, (std::map<std::string, std::string>{{"Edited again", before.at("Edited")},
                                                     {"Kept", before.at("Kept")}}));
}

TEST(IcalendarExport, ReplacesTheTargetWholeAndReportsAMissingFolder) {
  ProgramDir p;
  EventRecord r = event("Swap meet", 2027, 3, 5);
  app::events::appendRecord(p.paths, r);
  std::filesystem::create_directories(p.file("public"));
  // The old content is longer than a calendar of one event, so the target cannot merely be written
  // over from its start.
  p.dir.write("public/events.ics", std::string(20000, 'x'));

  // The DOS separators and capitals must lead to the existing lower-case folder and file.
  writeIcsFile(p.paths, p.dir.path() + "\\PUBLIC\\EVENTS.ICS", options());
  const std::string text = p.dir.read("public/events.ics");
  EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
  EXPECT_EQ(parseWithLibical(text).events.size(), 1u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(p.file("public")))
    names.push_back(e.path().filename());
  // One name in the folder shows that no second file in capitals was made and no working file was
  // left.
  EXPECT_EQ(names, std::vector<std::string>{"events.ics"});

  // The missing folder is reported as an error, not created on the way.
  EXPECT_EQ(errorOf([&] { writeIcsFile(p.paths, p.file("nowhere/events.ics"), options()); }), 76);
  EXPECT_FALSE(std::filesystem::exists(p.file("nowhere")));
}

TEST(IcalendarExport, AFileOfManyBlocksIsTheCalendarBuiltWhole) {
  // More records than are read at once, some killed or expired: the file, written as they are
  // read, is the calendar built from every record, and libical reads each event in it.
  ProgramDir p;
  for (int i = 0; i < 700; ++i) {
    // Days stay within 1 to 28, so each date exists in its month.
    EventRecord r = event("Event " + std::to_string(i), 2027, 1 + i % 12, 1 + i % 28, 1 + i % 3);
    // Fourteen records are past and ten are killed, with 0 and 350 in both groups, so 22 drop out
    // and 678 are exported.
    if (i % 50 == 0) r = event("Past " + std::to_string(i), 2026, 12, 1);
    if (i % 70 == 0) r.deletedFlag = app::events::kKilled;
    app::events::appendRecord(p.paths, r);
  }
  const app::exporting::IcsCalendar written =
      writeIcsFile(p.paths, p.file("events.ics"), options());
  const app::exporting::IcsCalendar whole =
      buildIcsCalendar(app::events::readAllRecords(p.paths), options());
  EXPECT_EQ(written.events, whole.events);
  EXPECT_EQ(written.leftOut, whole.leftOut);
  // A plain comparison keeps a failure from printing both calendars in full.
  EXPECT_TRUE(p.dir.read("events.ics") == whole.text);
  EXPECT_EQ(parseWithLibical(whole.text).events.size(), static_cast<size_t>(whole.events));
  // This rules out agreement between two calendars that are empty or nearly so.
  EXPECT_GT(whole.events, 600);
}

TEST(IcalendarExport, EveryLineIsWhatLibicalWritesForTheCalendarItReads) {
  // Random texts full of the characters iCalendar escapes, CP437 letters and lines, every kind
  // of date and time, and BBS names with separators: libical reads the calendar and writes it
  // again, and the two agree line for line (folds aside; libical folds at other places).
  testing_support::Rng rng = testing_support::Rng::seeded(5545);
  const std::string alphabet = "ab ;,\\\":'\x82\x81\xE1\xC9\xCD\xB3\xF1!#@/-";
  // The length runs from 0 to `most`, both included, so empty fields turn up as well.
  const auto text = [&](size_t most) {
    std::string t;
    for (size_t n = rng.below(most + 1); n > 0; --n) t += alphabet[rng.below(alphabet.size())];
    return t;
  };
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<EventRecord> rs;
    for (int i = 0; i < 20; ++i) {
      // A name, never empty: libical reads an empty SUMMARY as an error of its own.
      EventRecord r = event("E" + text(29), 2027 + static_cast<int>(rng.below(3)),
                            1 + static_cast<int>(rng.below(12)),
                            1 + static_cast<int>(rng.below(28)), 1 + static_cast<int>(rng.below(4)),
                            static_cast<int>(rng.below(24)), static_cast<int>(rng.below(60)));
      r.location = text(40);
      r.contactName = text(25);
      r.contactPhone = text(15);
      r.description = text(320);
      rs.push_back(r);
    }
    IcsOptions o = options();
    // The name may be empty or hold nothing but separators, which also tries the label in the
    // UIDs.
    o.bbsName = text(30);
    const std::string ours = buildIcsCalendar(rs, o).text;
    Component cal(icalparser_parse_string(ours.c_str()));
    ASSERT_NE(cal, nullptr);
    // This form returns memory that the caller owns, so the text is copied and the buffer given
    // back to libical.
    char* again = icalcomponent_as_ical_string_r(cal.get());
    const std::string libicals(again);
    icalmemory_free_buffer(again);
    // The seed is fixed, so the trial number in the message is enough to reach the same texts
    // again.
    ASSERT_EQ(unfoldedText(ours), unfoldedText(libicals)) << "trial " << trial;
  }
}

}  // namespace
