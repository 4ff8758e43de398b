// A feed's events on the caller's side: only calendar sysops may edit or kill them (even a
// caller of the feed's name may not), and the view says which feed an event came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/import/feed_import.h"
#include "app/import/feed_map.h"
#include "app/import/ics_feed.h"
#include "app/killing/kill_events.h"
#include "app/listing/event_view.h"
#include "tests/app/import/feed_fixtures.h"
#include "tests/app/killing/kill_fixture.h"

namespace {

using app::events::EventRecord;
using feed_testing::icsDate;
using feed_testing::today;
using kill_testing::KillFixture;
using kill_testing::postedBy;

// One event from the "Port Townsend" feed, after a caller's event of the same poster name.
void addCallerAndFeedEvents(const app::events::EventsPaths& paths) {
  EventRecord caller = postedBy("PORT TOWNSEND", "Caller's swap");
  app::events::appendRecord(paths, caller);
  const std::string feed =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Port Townsend\r\nBEGIN:VEVENT\r\n"
      "UID:fair@town\r\nDTSTART;VALUE=DATE:" +
      icsDate(8, 14) +
      "\r\nSUMMARY:County fair\r\nLOCATION:Club house\r\nURL:https://town.example/fair\r\n"
      "END:VEVENT\r\nEND:VCALENDAR\r\n";
  const app::importing::FeedReading f = app::importing::readFeed(feed, {.today = today()});
  ASSERT_TRUE(f.read) << f.error;
  app::importing::importFeed(paths, f, {.today = today(), .feedName = f.calendarName});
}

TEST(FeedRights, OnlyCalendarSysopsMayKillAFeedsEvents) {
  for (const bool sysop : {false, true}) {
    KillFixture t;
    t.f.d.caller.userName = "Port Townsend";
    t.f.d.caller.sysopPrivilege = sysop;
    addCallerAndFeedEvents(t.call.paths);
    const std::vector<EventRecord> records = app::events::readAllRecords(t.call.paths);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(app::importing::mayChangeEvent(t.call.paths, t.f.d.caller, records[0]));
    EXPECT_EQ(app::importing::mayChangeEvent(t.call.paths, t.f.d.caller, records[1]), sysop);

    t.keys(std::vector<std::string>(sysop ? 2 : 1, "n"));
    EXPECT_EQ(t.run(app::killing::killEvents), std::nullopt);
    std::vector<std::string> offered = {"Event : Caller's swap at Club house"};
    if (sysop) offered.push_back("Event : County fair at Club house");
    EXPECT_EQ(t.rowsShown(4, 6, "Would you like to Kill this event?"), offered) << sysop;
  }
}

TEST(FeedRights, TheViewSaysWhichFeedAnEventCameFrom) {
  KillFixture t;
  addCallerAndFeedEvents(t.call.paths);
  t.keys({"\r", "\r"});
  app::listing::viewEvent(t.call, 2);
  const auto& feedView = t.screenWith(9, "County fair");
  EXPECT_EQ(listing_testing::rowOf(feedView, 13),
            "  From   : the PORT TOWNSEND calendar, https://town.example/fair");
  app::listing::viewEvent(t.call, 1);
  EXPECT_EQ(listing_testing::rowOf(t.screenWith(9, "Caller's swap"), 13), "");
}

}  // namespace
