// The feeds of the import's tests: a town's calendar dated from the clock, and the host's
// time zone set for one test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/dates.h"
#include "tests/app/calendar_fixtures.h"

namespace feed_testing {

using calendar_testing::comingYear;

// Today's date serial by the host's clock.
inline double today() {
  const std::time_t now = calendar_testing::hostSecond();
  std::tm local{};
  ::localtime_r(&now, &local);
  return base::dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// A date as iCalendar writes it ("20270105"), in the coming year unless told otherwise.
inline std::string icsDate(int month, int day, int yearsAhead = 1) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", comingYear() - 1 + yearsAhead, month, day);
  return text;
}

// A date as iCalendar writes it ("20270105").
inline std::string icsDateOf(double serial) {
  const base::CivilDate d = base::civilDate(serial);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

// The town feed's dates, worked out from the day it is read: each a few weeks or months
// ahead (inside the import's coming year whatever the day), the old one over a year ago.
struct TownDates {
  double meeting;  // the first of four weekly meetings
  double fair;     // the first of its three days
  double concert;
  double talk;
  double market;
  double old;
};
inline TownDates townDates(double today) {
  return {.meeting = today + 21,
          .fair = today + 60,
          .concert = today + 90,
          .talk = today + 40,
          .market = today + 120,
          .old = today - 400};
}

// A town's feed read on `today`: a weekly meeting, an all-day fair over three days, a concert
// in New York time (with its VTIMEZONE), a talk that the next version edits and a market that
// it drops, and one event long past.
inline std::string townFeed(bool edited, bool shortened, double today) {
  const TownDates d = townDates(today);
  std::string t =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Town//EN\r\nX-WR-CALNAME:Port Townsend\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
      "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
      "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
  t += "BEGIN:VEVENT\r\nUID:council@town\r\nDTSTART:" + icsDateOf(d.meeting) +
       "T190000\r\nDTEND:" + icsDateOf(d.meeting) +
       "T210000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Council meeting\r\n"
       "LOCATION:City Hall\r\nORGANIZER;CN=Town Clerk:mailto:clerk@town.example\r\nEND:VEVENT\r\n";
  t += "BEGIN:VEVENT\r\nUID:fair@town\r\nDTSTART;VALUE=DATE:" + icsDateOf(d.fair) +
       "\r\nDTEND;VALUE=DATE:" + icsDateOf(d.fair + 3) +
       "\r\nSUMMARY:County fair\r\nDESCRIPTION:Rides\\, r\xC3\xB6sti and a parade.\r\n"
       "URL:https://town.example/fair\r\nEND:VEVENT\r\n";
  t += "BEGIN:VEVENT\r\nUID:concert@town\r\nDTSTART;TZID=America/New_York:" + icsDateOf(d.concert) +
       "T200000\r\nDURATION:PT2H\r\nSUMMARY:Concert\r\nLOCATION:The green\r\nEND:VEVENT\r\n";
  t += "BEGIN:VEVENT\r\nUID:talk@town\r\nDTSTART;VALUE=DATE:" + icsDateOf(d.talk) +
       "\r\nSUMMARY:" + (edited ? "History talk (moved)" : "History talk") +
       "\r\nLOCATION:" + (edited ? "Library annex" : "Library") + "\r\nEND:VEVENT\r\n";
  if (!shortened)
    t += "BEGIN:VEVENT\r\nUID:market@town\r\nDTSTART;VALUE=DATE:" + icsDateOf(d.market) +
         "\r\nSUMMARY:Spring market\r\nEND:VEVENT\r\n";
  t += "BEGIN:VEVENT\r\nUID:old@town\r\nDTSTART;VALUE=DATE:" + icsDateOf(d.old) +
       "\r\nSUMMARY:Last year\r\nEND:VEVENT\r\n";
  return t + "END:VCALENDAR\r\n";
}

// The host's time zone set to `zone` while it lives.
struct TimeZone {
  std::optional<std::string> before;
  explicit TimeZone(const char* zone) {
    if (const char* tz = std::getenv("TZ")) before = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (before)
      ::setenv("TZ", before->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
};

}  // namespace feed_testing
