// Feeds that can never harm the calendar: each feed known by its own key, a change that does
// not fit refused whole, an import killed at any step settled by the next, imports one at a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "app/import/feed_import.h"
#include "app/import/feed_map.h"
#include "app/import/ics_feed.h"
#include "base/clock.h"
#include "base/convert.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/import/feed_fixtures.h"

namespace {

using namespace app::importing;
using namespace calendar_testing;
using app::events::EventRecord;
using feed_testing::icsDateOf;

// A feed of single events "<prefix> 1" ... a few weeks ahead, UIDs "<prefix>-<i>@feed".
std::string feedOf(const std::string& prefix, int first, int last, double today) {
  std::string t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
  for (int i = first; i <= last; ++i)
    t += "BEGIN:VEVENT\r\nUID:" + prefix + "-" + std::to_string(i) +
         "@feed\r\nDTSTART;VALUE=DATE:" + icsDateOf(today + 14 + i % 200) +
         "\r\nSUMMARY:" + prefix + " " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
  return t + "END:VCALENDAR\r\n";
}

struct Fixture {
  ProgramDir p;
  const double today = feed_testing::today();  // read once: the test may run across midnight

  ImportResult import(const std::string& text, ImportOptions options) {
    const FeedReading feed = app::importing::readFeed(text, {.today = today});
    EXPECT_TRUE(feed.read) << feed.errorLine << ": " << feed.error;
    options.today = today;
    return app::importing::importFeed(p.paths, feed, options);
  }
  // The live events' names, each with how many records hold it.
  std::map<std::string, int> names() const {
    std::map<std::string, int> out;
    for (const EventRecord& r : app::events::readAllRecords(p.paths)) {
      EXPECT_EQ(r.deletedFlag, 0) << r.eventName;
      ++out[base::trimRight(r.eventName)];
    }
    return out;
  }
  std::string files() const {
    return p.dir.read("USERS/TIDWEL.DAT") + "|" +
           (std::filesystem::exists(p.file("USERS/TIDWEL.FED")) ? p.dir.read("USERS/TIDWEL.FED")
                                                                : "");
  }
};

std::map<std::string, int> expectedNames(const std::string& prefix, int first, int last) {
  std::map<std::string, int> out;
  for (int i = first; i <= last; ++i) out[prefix + " " + std::to_string(i)] = 1;
  return out;
}

// Two feeds imported in turn A, B, A, B: each keeps its own events unless their names would
// be told apart by the poster field alone, which is refused with both named.
TEST(FeedIdentity, EachFeedKeepsItsOwnEventsOrIsRefusedNamingBoth) {
  struct Case {
    const char *nameA, *idA, *nameB, *idB;
    bool refused;
  };
  const Case cases[] = {
      {"Port Townsend Parks and Recreation", "", "Port Townsend Parks and Rec Youth", "", true},
      {"Port Townsend Parks and Recreation", "parks", "Port Townsend Parks and Rec Youth", "youth",
       false},
      {"Town", "", "TOWN", "", true},
      {"Events", "a", "Events", "b", false},
      {"Harbour", "", "Marina", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nameA) + " / " + c.nameB);
    Fixture f;
    EventRecord caller = event("Caller's swap", comingYear(), 2, 2);
    caller.postedBy = app::importing::feedPoster(c.nameB);  // even a caller of the feed's name
    app::events::appendRecord(f.p.paths, caller);
    const std::string a = feedOf("Alpha", 1, 10, f.today);
    const std::string b = feedOf("Beta", 1, 2, f.today);
    std::map<std::string, int> expected = expectedNames("Alpha", 1, 10);
    expected["Caller's swap"] = 1;
    for (int round = 0; round < 2; ++round) {
      const ImportResult ra = f.import(a, {.feedName = c.nameA, .feedId = c.idA});
      EXPECT_EQ(ra.refused, "");
      EXPECT_EQ(ra.added, round == 0 ? 10 : 0);
      EXPECT_EQ(ra.killed, 0);
      const std::string before = f.files();
      const ImportResult rb = f.import(b, {.feedName = c.nameB, .feedId = c.idB});
      if (c.refused) {
        EXPECT_NE(rb.refused.find(std::string("\"") + c.nameA + "\""), std::string::npos)
            << rb.refused;
        EXPECT_NE(rb.refused.find(std::string("\"") + c.nameB + "\""), std::string::npos)
            << rb.refused;
        EXPECT_EQ(f.files(), before);
        continue;
      }
      EXPECT_EQ(rb.refused, "");
      EXPECT_EQ(rb.added, round == 0 ? 2 : 0);
      EXPECT_EQ(rb.killed, 0);
      if (round == 0) expected.merge(expectedNames("Beta", 1, 2));
    }
    EXPECT_EQ(f.names(), expected);
  }
}

TEST(FeedIdentity, AFeedsNameIsUpperCasedWholeForItsPoster) {
  EXPECT_EQ(app::importing::feedPoster("Caf\xC3\xA9 Z\xC3\xBCrich"), "CAF\x90 Z\x9ARICH");
  EXPECT_EQ(app::importing::feedPoster("cr\xC3\xAApe \xC3\xA0 la carte"), "CREPE A LA CARTE");
  EXPECT_EQ(app::importing::feedPoster("Port Townsend Parks and Recreation"),
            "PORT TOWNSEND PARKS AND R");
  EXPECT_EQ(app::importing::nameFault("Parks", "the name"), "");
  for (const char* bad : {"Par\x1b[2Jks", "Parks\n", "Parks\x7f", "Parks\xC2\x9b"})
    EXPECT_NE(app::importing::nameFault(bad, "the name"), "") << bad;
}

// A map written before feeds had keys is read, and its feed's events are known again.
TEST(FeedIdentity, AMapOfTheFirstVersionIsReadAndItsFeedKnownAgain) {
  Fixture f;
  const std::string feed = feedOf("Alpha", 1, 5, f.today);
  ASSERT_EQ(f.import(feed, {.feedName = "Caf\xC3\xA9"}).added, 5);
  // The same map as the first version wrote it: no key, the poster as it was upper-cased then.
  std::string v1 = "TIDEWELL FEED MAP 1\r\n";
  for (const app::importing::FeedEntry& e : app::importing::readFeedMap(f.p.paths)) {
    char date[32];
    std::snprintf(date, sizeof date, "%.17g", e.datePosted);
    v1 += "CAF\x82\t" + e.uid + "\t\t" + std::to_string(e.recordNumber) + "\t" + date + "\t" +
          e.adFileName + "\t\r\n";
  }
  f.p.dir.write("USERS/TIDWEL.FED", v1);
  const ImportResult again = f.import(feedOf("Alpha", 2, 6, f.today), {.feedName = "Caf\xC3\xA9"});
  EXPECT_EQ(again.refused, "");
  EXPECT_EQ(again.added, 1);
  EXPECT_EQ(again.killed, 1);
  EXPECT_EQ(again.unchanged, 4);
  EXPECT_EQ(f.names(), expectedNames("Alpha", 2, 6));
  for (const app::importing::FeedEntry& e : app::importing::readFeedMap(f.p.paths))
    EXPECT_EQ(e.key, "name:Caf\xC3\xA9");
}

// The whole change or nothing: a feed whose new events do not fit beside the live records
// changes no file and names both counts; killed records and the feed's own leaving ones count
// as free.
TEST(FeedIdentity, AFeedThatDoesNotFitChangesNothingAndSaysWhatItNeeds) {
  Fixture f;
  ASSERT_EQ(f.import(feedOf("Alpha", 1, 6, f.today), {.feedName = "Alpha"}).added, 6);
  // Callers' records up to 32 767 less 4, the last of them marked killed.
  std::string callers;
  for (int i = 0; i < app::events::kMostRecords - 6 - 4 - 1; ++i) {
    EventRecord r = event("C" + std::to_string(i), comingYear(), 5, 1);
    r.recordNumber = static_cast<int16_t>(7 + i);
    callers += app::events::encodeRecord(r);
  }
  EventRecord killed = event("Gone", comingYear(), 5, 2);
  killed.deletedFlag = app::events::kKilled;
  callers += app::events::encodeRecord(killed);
  f.p.dir.write("USERS/TIDWEL.DAT", f.p.dir.read("USERS/TIDWEL.DAT") + callers);
  const std::string before = f.files();
  // Alpha 1 to 6 leave and 12 come: 12 needed, 4 + 6 + 1 free.
  const ImportResult r = f.import(feedOf("Alpha", 7, 18, f.today), {.feedName = "Alpha"});
  EXPECT_NE(r.refused.find("need 12 new records, and 11 of the events file's 32767 are free"),
            std::string::npos)
      << r.refused;
  EXPECT_EQ(r.added + r.killed + r.updated, 0);
  EXPECT_EQ(f.files(), before);
  // Eleven fit, and the file ends packed and full.
  const ImportResult fits = f.import(feedOf("Alpha", 7, 17, f.today), {.feedName = "Alpha"});
  EXPECT_EQ(fits.refused, "");
  EXPECT_EQ(fits.added, 11);
  EXPECT_EQ(fits.killed, 6);
  EXPECT_EQ(app::events::countRecords(f.p.paths), app::events::kMostRecords);
  EXPECT_EQ(app::events::countLiveRecords(f.p.paths), app::events::kMostRecords);
}

// An import killed at each of its steps leaves the events file as before or as after, and the
// next import of the same feed ends where one whole import would have: every event once.
TEST(FeedIdentity, AnImportKilledAtAnyStepIsSettledByTheNext) {
  for (const char* stop : {"map", "events"}) {
    SCOPED_TRACE(stop);
    Fixture f;
    ASSERT_EQ(f.import(feedOf("Alpha", 1, 6, f.today), {.feedName = "Alpha"}).added, 6);
    const std::string before = f.p.dir.read("USERS/TIDWEL.DAT");
    const std::string next = feedOf("Alpha", 4, 9, f.today);
    const pid_t child = spawn([&] {
      f.import(next, {.feedName = "Alpha", .afterStep = [&](std::string_view step) {
                        if (step == stop) ::kill(::getpid(), SIGKILL);
                      }});
      return 0;
    });
    EXPECT_EQ(reap(child), -1);  // killed
    const std::string after = f.p.dir.read("USERS/TIDWEL.DAT");
    const size_t records = after.size() / app::events::kRecordSize;
    EXPECT_TRUE(after == before || records == 6u) << records;
    const ImportResult settled = f.import(next, {.feedName = "Alpha"});
    EXPECT_EQ(settled.refused, "");
    EXPECT_EQ(f.names(), expectedNames("Alpha", 4, 9));
    EXPECT_EQ(app::importing::readFeedMap(f.p.paths).size(), 6u);
    for (const app::importing::FeedEntry& e : app::importing::readFeedMap(f.p.paths))
      EXPECT_GT(e.recordNumber, 0) << e.uid;
    // And again: nothing left to do.
    const ImportResult again = f.import(next, {.feedName = "Alpha"});
    EXPECT_EQ(again.added + again.killed + again.updated, 0);
  }
}

// A feed cut short and then restored lists each of its events once.
TEST(FeedIdentity, AFeedCutShortThenRestoredListsEachEventOnce) {
  Fixture f;
  EXPECT_EQ(f.import(feedOf("Alpha", 1, 21, f.today), {.feedName = "Alpha"}).added, 21);
  EXPECT_EQ(f.import(feedOf("Alpha", 1, 5, f.today), {.feedName = "Alpha"}).killed, 16);
  EXPECT_EQ(f.import(feedOf("Alpha", 1, 21, f.today), {.feedName = "Alpha"}).added, 16);
  EXPECT_EQ(f.names(), expectedNames("Alpha", 1, 21));
}

// Imports run one at a time: a second one waits for the first, and says another import is
// running when that takes longer than it waits. Both are real processes on one folder.
TEST(FeedIdentity, ASecondImportWaitsOrSaysAnotherIsRunning) {
  Fixture f;
  int hold[2];
  int held[2];
  ASSERT_EQ(::pipe(hold), 0);
  ASSERT_EQ(::pipe(held), 0);
  const pid_t first = spawn([&] {
    const ImportResult r =
        f.import(feedOf("Alpha", 1, 3, f.today),
                 {.feedName = "Alpha", .afterStep = [&](std::string_view step) {
                    if (step != "map") return;
                    char c = 'x';
                    (void)!::write(held[1], &c, 1);
                    (void)!::read(hold[0], &c, 1);  // until the test lets it go on
                  }});
    return r.added == 3 ? 0 : 1;
  });
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);  // the first import holds the import lock
  base::FakeClock clock;                 // the wait in virtual time
  const ImportResult waited =
      f.import(feedOf("Beta", 1, 2, f.today), {.feedName = "Beta", .clock = &clock});
  EXPECT_NE(waited.refused.find("another import is running"), std::string::npos);
  EXPECT_GE(clock.monotonicMs(), 10000);  // the whole wait, on the clock
  const pid_t second = spawn([&] {
    const ImportResult r = f.import(feedOf("Beta", 1, 2, f.today), {.feedName = "Beta"});
    return r.added == 2 ? 0 : 1;
  });
  ASSERT_EQ(::write(hold[1], "g", 1), 1);
  EXPECT_EQ(reap(first), 0);
  EXPECT_EQ(reap(second), 0);
  std::map<std::string, int> expected = expectedNames("Alpha", 1, 3);
  expected.merge(expectedNames("Beta", 1, 2));
  EXPECT_EQ(f.names(), expected);
}

}  // namespace
