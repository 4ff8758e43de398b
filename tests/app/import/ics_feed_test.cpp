// Feeds read by libical: UTF-8 made CP437, events of every kind with their dates in the host's
// time, repeating events expanded over the coming year, and broken files named by their line.
#include "app/import/ics_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/import/feed_text.h"
#include "base/convert.h"
#include "base/dates.h"
#include "tests/app/import/feed_fixtures.h"

namespace {

using app::importing::FeedReading;
using app::importing::readFeed;
using feed_testing::comingYear;
using feed_testing::icsDate;
using feed_testing::today;
using feed_testing::townFeed;

TEST(FeedText, Utf8BecomesCp437WithTheNearestCharacter) {
  // Two literals are split in the middle of a word because a \x escape takes in as many hex digits
  // as follow it. Written together, the d after \xB3 or \xA2 would become part of the escape. The
  // cases also fix the lengths: a tab, a CR and an LF each become one space, so "\r\n" leaves two,
  // while the four bytes of one unmapped character become a single question mark.
  const struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90", "Caf\x82 \xC9\xCD"},  // in CP437 as they are
      {"Kraków \xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "Krak\xA2w L\xA2"
       "dz"},  // nearest letters
      {"\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x93 it\xE2\x80\x99s\xE2\x80\xA6", "\"Hi\" - it's..."},
      {"a\tb\r\nc", "a b  c"},
      {"\xF0\x9F\x8E\x89 party \xFF", "? party ?"},  // no nearer character; not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(app::importing::cp437Of(c.utf8), c.cp437) << c.utf8;
}

TEST(IcsFeed, ReadsEachEventInTheHostsTime) {
  // The zone is set before the feed is read, so the converted times expected below do not depend
  // on the machine's own zone.
  feed_testing::TimeZone pacific("America/Los_Angeles");
  const double day = today();  // read once: the test may run across midnight
  // The feed's text and the expected dates both come from the same day, so they agree whenever the
  // test runs.
  const feed_testing::TownDates d = feed_testing::townDates(day);
  const FeedReading f = readFeed(townFeed(false, false, day), {.today = day});
  ASSERT_TRUE(f.read) << f.errorLine << ": " << f.error;
  EXPECT_EQ(f.calendarName, "Port Townsend");
  // The checks below pick events by position: 0 to 3 are the meetings, 4 the fair, 5 the concert
  // and 8 the past event. A wrong count has to stop the test here, before any indexing.
  ASSERT_EQ(f.events.size(), 9u);
  // Four meetings a week apart at 19:00 floating (as written), the organizer's name as contact.
  for (int i = 0; i < 4; ++i) {
    const auto& e = f.events[static_cast<size_t>(i)];
    EXPECT_EQ(e.uid, "council@town");
    // Each occurrence of a repeating event carries the same uid, so its own start tells it apart.
    // For i = 2 that is the date 14 days after the first meeting, followed by T190000.
    EXPECT_EQ(e.occurrence, feed_testing::icsDateOf(d.meeting + 7 * i) + "T190000");
    EXPECT_EQ(e.fields.startDate, d.meeting + 7 * i);
    EXPECT_EQ(e.fields.startTime, base::timeSerial(19, 0, 0));
    // The end date is the day after the last day, so a one-day event ends at start + 1 and the
    // three-day fair below at start + 3.
    EXPECT_EQ(e.fields.endDate, e.fields.startDate + 1);
    EXPECT_EQ(e.fields.contactName, "Town Clerk");
  }
  // The fair's three days, its text unescaped and made CP437, its URL.
  const auto& fair = f.events[4];
  EXPECT_EQ(fair.occurrence, "");
  EXPECT_EQ(fair.fields.startDate, d.fair);
  EXPECT_EQ(fair.fields.endDate, d.fair + 3);
  EXPECT_EQ(fair.fields.startTime, 0);
  EXPECT_EQ(fair.fields.description, "Rides, r\x94sti and a parade.");
  EXPECT_EQ(fair.url, "https://town.example/fair");
  // 20:00 in New York is 17:00 on the Pacific coast.
  const auto& concert = f.events[5];
  EXPECT_EQ(concert.fields.eventName, "Concert");
  EXPECT_EQ(concert.fields.startDate, d.concert);
  // Both zones change their clocks on the same dates at 2:00 local time, so at 20:00 in New York
  // the difference is three hours on any date the fixture picks.
  EXPECT_EQ(concert.fields.startTime, base::timeSerial(17, 0, 0));
  EXPECT_EQ(concert.fields.endDate, concert.fields.startDate + 1);
  EXPECT_FALSE(f.events[6].startsBeforeToday);
  EXPECT_EQ(f.events[8].fields.eventName, "Last year");
  // The reading keeps an event that is already past and only flags it. It is the import that
  // leaves it out and counts it as past.
  EXPECT_TRUE(f.events[8].startsBeforeToday);
}

// Exceptions to a repeating event, rules that repeat too often, cancelled and undated events,
// a yearly event whose first year is long past, and fields cut to their widths.
TEST(IcsFeed, RepeatsExceptionsAndSkippedEvents) {
  const std::string y = std::to_string(comingYear());
  // The club rule gives the first of February, March, April and May. EXDATE removes March but
  // still uses up one of the four, so June is not added. April is replaced by its own VEVENT and
  // May is cancelled, which leaves two.
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
      "BEGIN:VEVENT\r\nUID:club\r\nDTSTART;VALUE=DATE:" +
      icsDate(2, 1) + "\r\nRRULE:FREQ=MONTHLY;COUNT=4\r\nEXDATE;VALUE=DATE:" + icsDate(3, 1) +
      "\r\nSUMMARY:Club night\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:club\r\nRECURRENCE-ID;VALUE=DATE:" +
      icsDate(4, 1) + "\r\nDTSTART;VALUE=DATE:" + icsDate(4, 2) +
      "\r\nSUMMARY:Club night (moved)\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:club\r\nRECURRENCE-ID;VALUE=DATE:" +
      icsDate(5, 1) + "\r\nDTSTART;VALUE=DATE:" + icsDate(5, 1) +
      "\r\nSTATUS:CANCELLED\r\nSUMMARY:Club night\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:daily\r\nDTSTART:" +
      icsDate(1, 1) +
      "T080000\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Daily\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:nostart\r\nSUMMARY:Some day\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:gone\r\nDTSTART;VALUE=DATE:" +
      icsDate(6, 1) +
      "\r\nSTATUS:CANCELLED\r\nSUMMARY:Called off\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:birthday\r\nDTSTART;VALUE=DATE:19800610\r\n"
      "RRULE:FREQ=YEARLY\r\nSUMMARY:The town's birthday, celebrated in the old square\r\n"
      "LOCATION:" +
      std::string(60, 'L') +
      "\r\nCONTACT:Pat\r\n"
      "DESCRIPTION:" +
      std::string(400, 'd') +
      "\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:long\r\nDTSTART;VALUE=DATE:" +
      icsDate(9, 1) + "\r\nDTEND;VALUE=DATE:" + icsDate(9, 1, 2) +
      "\r\nSUMMARY:All year\r\n"
      "CONTACT:Harbour office\\, 360-555-0100\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  // Reading as of 1 January puts every date above within the year that is expanded, whatever the
  // real date is.
  const FeedReading f = readFeed(text, {.today = base::dateSerial(comingYear(), 1, 1)});
  ASSERT_TRUE(f.read) << f.errorLine << ": " << f.error;
  std::vector<std::string> got;
  for (const auto& e : f.events)
    got.push_back(e.uid + " " + e.occurrence + " " +
                  base::formatDate(e.fields.startDate, "yyyy-mm-dd"));
  // The moved club night keeps 1 April as its occurrence although it now starts on 2 April. "long"
  // has two spaces because an event that does not repeat has an empty occurrence.
  const std::vector<std::string> expected = {
      "club " + icsDate(2, 1) + " " + y + "-02-01",
      "club " + icsDate(4, 1) + " " + y + "-04-02",  // the moved one, by its own VEVENT
      "birthday " + icsDate(6, 10) + " " + y + "-06-10",
      "long  " + y + "-09-01",
  };
  std::vector<std::string> sorted = got;
  EXPECT_EQ(std::count(got.begin(), got.end(), expected[0]), 1) << ::testing::PrintToString(got);
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> want = expected;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sorted, want);
  EXPECT_EQ(f.skipped.tooOften, 1);
  EXPECT_EQ(f.skipped.noStart, 1);
  // One is the May club night, a single occurrence, and the other is "gone", a whole event.
  EXPECT_EQ(f.skipped.cancelled, 2);
  for (const auto& e : f.events) {
    if (e.uid == "birthday") {
      // The widths are 30 characters for the name, 40 for the location and 320 for the
      // description. The name is cut in the middle of a word.
      EXPECT_EQ(e.fields.eventName, "The town's birthday, celebrate");
      EXPECT_EQ(e.fields.location, std::string(40, 'L'));
      EXPECT_EQ(e.fields.description, std::string(320, 'd'));
      EXPECT_EQ(e.fields.contactName, "Pat");
      EXPECT_EQ(e.fields.contactPhone, "");
    }
    if (e.uid == "long") {
      EXPECT_EQ(e.fields.endDate - e.fields.startDate, 100);  // the add command's longest
      // The comma in CONTACT, escaped in the feed, divides the name from the phone. "Pat" has no
      // comma, so all of it is the name and the phone stays empty.
      EXPECT_EQ(e.fields.contactName, "Harbour office");
      EXPECT_EQ(e.fields.contactPhone, "360-555-0100");
    }
  }
}

TEST(IcsFeed, ABrokenFeedNamesTheLineWhereItFailed) {
  const std::string good = townFeed(false, false, today());
  const std::string truncated = good.substr(0, good.find("SUMMARY:County fair"));
  // The cut falls at the start of a line, so the number of newlines is the number of the last
  // whole line, which is the one the error must name.
  const auto lastLine = static_cast<size_t>(std::count(truncated.begin(), truncated.end(), '\n'));
  // Lines count from 1, even for an empty text. The stray \xE9 makes the whole feed fail, whereas
  // cp437Of by itself turns such a byte into a question mark.
  const struct {
    std::string text;
    size_t line;
    const char* says;
  } cases[] = {
      {truncated, lastLine, "cut short"},
      {"Date,Event\r\n2027-01-01,Party\r\n", 1, "not an iCalendar"},
      {"", 1, "empty"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270105T\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n",
       4, "DTSTART"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VTODO\r\n", 3, "END:VEVENT was due"},
      {"BEGIN:VCALENDAR\r\nSUMMARY:caf\xE9\r\nEND:VCALENDAR\r\n", 2, "UTF-8"},
  };
  for (const auto& c : cases) {
    const FeedReading f = readFeed(c.text, {.today = today()});
    EXPECT_FALSE(f.read) << c.says;
    EXPECT_EQ(f.errorLine, c.line) << c.says << ": " << f.error;
    EXPECT_NE(f.error.find(c.says), std::string::npos) << f.error;
    // An import kills events that its feed no longer lists, so a partial list from a failed
    // reading would look like events dropped by the feed.
    EXPECT_TRUE(f.events.empty());
  }
}

}  // namespace
