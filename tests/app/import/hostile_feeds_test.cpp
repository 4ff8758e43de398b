// Feeds built to make an import work without end: each read in a child process under a CPU
// limit, its work and what it kept checked through the reading's own counts and bounds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

#include "app/import/ics_feed.h"
#include "base/dates.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/import/feed_fixtures.h"

namespace {

using app::importing::FeedOptions;
using app::importing::FeedReading;
using app::importing::readFeed;
using feed_testing::icsDateOf;

std::string calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hostile//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string vevent(const std::string& uid, const std::string& start, const std::string& rule) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:" + start + "\r\n" +
         (rule.empty() ? "" : "RRULE:" + rule + "\r\n") + "SUMMARY:" + uid + "\r\nEND:VEVENT\r\n";
}

std::string list(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += (s.empty() ? "" : ",") + std::to_string(i);
  return s;
}

// Many events, each weekly on every day at every second: each is seen to repeat more often
// than daily at its second step.
std::string everySecond(int events, const std::string& extra) {
  std::string body;
  for (int i = 0; i < events; ++i)
    body += vevent("sec" + std::to_string(i), "19000101T000000",
                   "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=" + list(0, 23) +
                       ";BYMINUTE=" + list(0, 59) + ";BYSECOND=" + list(0, 59) + extra);
  return calendar(body);
}

// Events weekly since 1601: walked from the window, not from 1601.
std::string since1601(int events, const std::string& extra) {
  std::string body;
  for (int i = 0; i < events; ++i)
    body += vevent("old" + std::to_string(i), "16010102T090000", "FREQ=WEEKLY" + extra);
  return calendar(body);
}

// A zone whose observance changes every minute since 1601, and an event in it at noon.
std::string minutelyZone(double today) {
  return calendar(
      "BEGIN:VTIMEZONE\r\nTZID:Tick\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\n"
      "RRULE:FREQ=MINUTELY\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
      "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:noon\r\nDTSTART;TZID=Tick:" +
      icsDateOf(today + 20) + "T120000\r\nSUMMARY:Noon\r\nEND:VEVENT\r\n");
}

std::string singles(int events, double today) {
  std::string body;
  for (int i = 0; i < events; ++i)
    body += vevent("one" + std::to_string(i), icsDateOf(today + 10 + i % 300) + "T100000", "");
  return calendar(body);
}

// The reading in a child process that may use 60 s of CPU at most (a reading without bounds
// runs for minutes), its counts sent back through a pipe.
struct Counts {
  bool read;
  size_t errorLine;
  int events, tooOften, beyondEvent, beyondFeed;
  double firstHour;  // of the first event's start time, in the host's zone
  char error[200];
};

Counts readInChild(const std::string& text, const FeedOptions& options) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t child = calendar_testing::spawn([&] {
    const rlimit cpu{60, 60};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const FeedReading f = readFeed(text, options);
    Counts c{};
    c.read = f.read;
    c.errorLine = f.errorLine;
    c.events = static_cast<int>(f.events.size());
    c.tooOften = f.skipped.tooOften;
    c.beyondEvent = f.skipped.beyondEvent;
    c.beyondFeed = f.skipped.beyondFeed;
    c.firstHour = f.events.empty() ? -1 : f.events[0].fields.startTime * 24;
    std::snprintf(c.error, sizeof c.error, "%s", f.error.c_str());
    return ::write(fds[1], &c, sizeof c) == sizeof c ? 0 : 1;
  });
  ::close(fds[1]);
  Counts c{};
  const ssize_t got = ::read(fds[0], &c, sizeof c);
  ::close(fds[0]);
  EXPECT_EQ(calendar_testing::reap(child), 0) << "the reading was stopped by its CPU limit";
  EXPECT_EQ(got, static_cast<ssize_t>(sizeof c));
  return c;
}

TEST(HostileFeeds, EachEndsBoundedChangingNothingOrKeepingTheBoundedOccurrences) {
  feed_testing::TimeZone utc("UTC");
  const double today = feed_testing::today();
  const FeedOptions defaults{.today = today};
  struct Case {
    const char* what;
    std::string text;
    FeedOptions options;
    std::function<void(const Counts&)> check;
  };
  const Case cases[] = {
      {"1 MB of BYHOUR, BYMINUTE and BYSECOND lists", everySecond(2500, ""), defaults,
       [](const Counts& c) {
         EXPECT_TRUE(c.read) << c.error;
         EXPECT_EQ(c.events, 0);
         EXPECT_EQ(c.tooOften, 2500);
       }},
      {"two hours a day", calendar(vevent("twice", "20000103T000000", "FREQ=WEEKLY;BYHOUR=9,18")),
       defaults,
       [](const Counts& c) {
         EXPECT_EQ(c.events, 0);
         EXPECT_EQ(c.tooOften, 1);
       }},
      {"the same with a count, from 1900", everySecond(50, ";COUNT=100000000"), defaults,
       [](const Counts& c) {
         EXPECT_TRUE(c.read) << c.error;
         EXPECT_EQ(c.tooOften, 50);
       }},
      {"weekly since 1601", since1601(50, ""), defaults,
       [](const Counts& c) {
         EXPECT_TRUE(c.read) << c.error;
         EXPECT_GE(c.events, 50 * 52);
         EXPECT_LE(c.events, 50 * 53);
       }},
      {"weekly since 1601 with a count to walk, past the work bound",
       since1601(50, ";COUNT=30000"), defaults,
       [](const Counts& c) {
         EXPECT_FALSE(c.read);
         EXPECT_NE(std::string(c.error).find("the event old"), std::string::npos) << c.error;
         EXPECT_NE(std::string(c.error).find("more work than an import may do"),
                   std::string::npos)
             << c.error;
         EXPECT_EQ(c.events, 0);
       }},
      {"a zone that changes every minute since 1601", minutelyZone(today), defaults,
       [](const Counts& c) {
         EXPECT_TRUE(c.read) << c.error;
         ASSERT_EQ(c.events, 1);
         EXPECT_NEAR(c.firstHour, 11, 1e-6);  // noon at +01:00 is 11:00 in UTC
       }},
      {"more occurrences than one event may have", since1601(3, ""),
       {.today = today, .mostPerEvent = 10},
       [](const Counts& c) {
         EXPECT_EQ(c.events, 30);
         EXPECT_GE(c.beyondEvent, 3 * 42);
       }},
      {"more events than a feed may have", singles(150, today),
       {.today = today, .mostPerFeed = 100},
       [](const Counts& c) {
         EXPECT_EQ(c.events, 100);
         EXPECT_EQ(c.beyondFeed, 50);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(readInChild(c.text, c.options));
  }
}

// A rule walked from the window finds the occurrences a walk from its start finds.
TEST(HostileFeeds, ARuleWalkedFromTheWindowKeepsItsDays) {
  const double today = feed_testing::today();
  // Mondays and Thursdays since 1601, and the same rule started on a Monday a few weeks ago
  // (date serial 2, 1 January 1900, was a Monday).
  const double weeksAgo = today - 30;
  const base::CivilDate recent =
      base::civilDate(weeksAgo - static_cast<double>((static_cast<long>(weeksAgo) - 2) % 7));
  char start[32];
  std::snprintf(start, sizeof start, "%04d%02d%02dT090000", recent.year, recent.month, recent.day);
  const std::string rule = "FREQ=WEEKLY;BYDAY=MO,TH";
  const auto days = [&](const std::string& first) {
    const FeedReading f = readFeed(calendar(vevent("r", first, rule)), {.today = today});
    EXPECT_TRUE(f.read) << f.error;
    std::set<double> out;
    for (const auto& e : f.events) out.insert(e.fields.startDate);
    return out;
  };
  const std::set<double> fromWindow = days("16010101T090000");
  EXPECT_GE(fromWindow.size(), 104u);
  EXPECT_EQ(fromWindow, days(start));
}

}  // namespace
