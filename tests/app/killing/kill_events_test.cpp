// The K command through the door on fakes: which events are offered, the kill with its log line
// and ad file, Enter and Q, the pack, the ineligible caller, a time-out, and another node's pack.
#include "app/killing/kill_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "base/files.h"
#include "tests/app/killing/kill_fixture.h"

namespace {

using app::events::EventRecord;
using kill_testing::KillFixture;
using kill_testing::pad;
using kill_testing::postedBy;

constexpr const char* kQuestion = "Would you like to Kill this event? (y/N/quit) :";

void kill(app::CalendarCall& call) {
  app::killing::killEvents(call);
}

// The line the walk shows on row 4 for an event at the club house.
std::string offered(const std::string& name) {
  return "Event : " + name + " at Club house";
}

TEST(KillEvents, OffersTheCallersOwnEventsOrEveryEventToASysop) {
  struct Case {
    std::string userName;
    bool sysop;
    std::vector<std::string> offered;
  };
  for (const Case& c : {
           Case{"Bob Smith", false, {offered("Bob's"), offered("Bob's too")}},
           Case{"bob smithers", false, {offered("Smithers'")}},
           Case{"Bob Smith ", false, {offered("Bob's"), offered("Bob's too")}},
           // The stored poster is the name cut to 25 characters.
           Case{"Bartholomew Ignatius Smithfield", false, {offered("Long name's")}},
           Case{"Jane Doe",
                true,
                {offered("Bob's"), offered("Smithers'"), offered("Bob's too"),
                 offered("Long name's")}},
       }) {
    KillFixture t;
    t.f.d.caller.userName = c.userName;
    t.f.d.caller.sysopPrivilege = c.sysop;
    t.addEvents({postedBy("BOB SMITH", "Bob's"), postedBy("BOB SMITHERS", "Smithers'"),
                 postedBy("BOB SMITH", "Bob's too"),
                 postedBy("BARTHOLOMEW IGNATIUS SMIT", "Long name's")});
    std::vector<std::string> keys(c.offered.size(), "n");
    t.keys(keys);
    EXPECT_EQ(t.run(kill), std::nullopt) << c.userName;
    EXPECT_EQ(t.rowsShown(4, 6, kQuestion), c.offered) << c.userName;
    EXPECT_EQ(t.f.line.unreadBytes(), 0u) << c.userName;
    EXPECT_EQ(t.names().size(), 4u) << c.userName;
    EXPECT_FALSE(t.call.eventsChanged) << c.userName;
    EXPECT_FALSE(base::files::exists(t.f.home.file("USERS/TIDWEL.OLD"))) << c.userName;
  }
}

TEST(KillEvents, KillingTheOnlyEventLeavesAnEmptyFileAndDeletesItsAd) {
  KillFixture t;
  t.f.home.write("AFILES/HARBOR", "\x1b[1;33mSALE\r\n");
  t.addEvents({postedBy("JANE DOE", "Harbor Lights", "HARBOR")});
  t.keys({"y"});
  EXPECT_EQ(t.run(kill), std::nullopt);

  EXPECT_EQ(app::events::countRecords(t.call.paths), 0);
  EXPECT_EQ(t.f.home.read("USERS/TIDWEL.DAT"), "");
  EXPECT_FALSE(base::files::exists(t.f.home.file("AFILES/HARBOR")));
  EXPECT_TRUE(t.call.eventsChanged);
  // The backup holds the file as it was before the pack, the event marked killed.
  const std::string old = t.f.home.read("USERS/TIDWEL.OLD");
  ASSERT_EQ(old.size(), app::events::kRecordSize);
  EXPECT_EQ(app::events::decodeRecord(old).deletedFlag, app::events::kKilled);
  EXPECT_EQ(
      t.activityLines(),
      std::vector<std::string>{"      # Deleted : " + pad("Harbor Lights", 30) + "   Record # 1 "});
  EXPECT_NE(t.f.consoleRow(3).find("Scanning database for deleted records!"), std::string::npos);
}

TEST(KillEvents, EnterSkipsOtherKeysAskAgainAndQuitEndsTheWalk) {
  KillFixture t;
  t.f.home.write("AFILES/FIRST", "first ad");
  t.f.home.write("AFILES/SECOND", "second ad");
  t.addEvents({postedBy("JANE DOE", "First", "FIRST"), postedBy("SAM SYSOP", "Not mine"),
               postedBy("JANE DOE", "Second", "SECOND"), postedBy("JANE DOE", "Third"),
               postedBy("JANE DOE", "Fourth")});
  const std::string before = t.f.home.read("USERS/TIDWEL.DAT");
  t.keys({"\r", "x", "Y", "\r", "q", "y"});
  EXPECT_EQ(t.run(kill), std::nullopt);

  EXPECT_EQ(t.f.line.unreadBytes(), 1u);  // the walk stopped at Q
  EXPECT_EQ(t.names(), (std::vector<std::string>{"First", "Not mine", "Third", "Fourth"}));
  // The live records are carried over byte for byte, their record numbers unchanged.
  const std::string after = t.f.home.read("USERS/TIDWEL.DAT");
  const size_t size = app::events::kRecordSize;
  EXPECT_EQ(after, before.substr(0, 2 * size) + before.substr(3 * size));
  EXPECT_EQ(t.activityLines(),
            std::vector<std::string>{"      # Deleted : " + pad("Second", 30) + "   Record # 3 "});
  EXPECT_TRUE(base::files::exists(t.f.home.file("AFILES/FIRST")));
  EXPECT_FALSE(base::files::exists(t.f.home.file("AFILES/SECOND")));
}

TEST(KillEvents, ACallerWithNoEventsIsToldAfterTheWalkAndAKillLeftUnpackedIsStillPacked) {
  KillFixture t;
  EventRecord leftOver = postedBy("SAM SYSOP", "Killed before a time-out");
  leftOver.deletedFlag = app::events::kKilled;
  t.addEvents({postedBy("SAM SYSOP", "Sam's"), leftOver});
  t.call.eventsChanged = true;  // an add earlier in the call
  t.keys({"\r"});
  EXPECT_EQ(t.run(kill), std::nullopt);

  const auto& s = t.screenWith(6, "Sorry! You are ineligible to Kill listings.");
  EXPECT_EQ(listing_testing::rowOf(s, 6), "Sorry! You are ineligible to Kill listings.");
  EXPECT_NE(listing_testing::rowOf(s, 23).find("Press (ENTER) to Continue"), std::string::npos);
  EXPECT_EQ(t.names(), std::vector<std::string>{"Sam's"});
  EXPECT_TRUE(t.activityLines().empty());
}

TEST(KillEvents, AWalkThatKillsNothingLeavesTheFileAndItsBackupAlone) {
  // The pack that a kill earlier in the call left behind keeps its backup: a later K that
  // kills nothing, or an add, does not pack again over it.
  struct Case {
    const char* name;
    std::vector<std::string> secondKeys;  // the second K's keys; the first K kills "Mine"
  };
  for (const Case& c : {Case{"no own event left", {"\r"}}, Case{"own event skipped", {"n"}},
                        Case{"quit at once", {"q"}}}) {
    KillFixture t;
    const bool ownLeft = c.secondKeys[0] != "\r";
    t.addEvents({postedBy("JANE DOE", "Mine"), postedBy("SAM SYSOP", "Sam's")});
    if (ownLeft) t.addEvents({postedBy("JANE DOE", "Also mine")});
    t.keys({"y"});
    if (ownLeft) t.keys({"n"});
    ASSERT_EQ(t.run(kill), std::nullopt) << c.name;
    const std::string backup = t.f.home.read("USERS/TIDWEL.OLD");
    const std::string packed = t.f.home.read("USERS/TIDWEL.DAT");
    ASSERT_EQ(app::events::decodeRecord(backup.substr(0, app::events::kRecordSize)).deletedFlag,
              app::events::kKilled)
        << c.name;

    t.keys(c.secondKeys);
    ASSERT_EQ(t.run(kill), std::nullopt) << c.name;
    EXPECT_EQ(t.f.home.read("USERS/TIDWEL.OLD"), backup) << c.name;
    EXPECT_EQ(t.f.home.read("USERS/TIDWEL.DAT"), packed) << c.name;
    EXPECT_EQ(t.f.line.unreadBytes(), 0u) << c.name;
    if (!ownLeft) {
      EXPECT_EQ(t.f.consoleRow(6), "Sorry! You are ineligible to Kill listings.") << c.name;
    }
    EXPECT_EQ(t.f.consoleRow(3).find("Scanning database"), std::string::npos) << c.name;
  }
}

TEST(KillEvents, ATimeOutEndsTheCallWithTheKillMarkedAndTheChangeNoticeLeft) {
  KillFixture t;
  t.addEvents({postedBy("JANE DOE", "First"), postedBy("JANE DOE", "Second")});
  t.keys({"y"});  // nothing at the second question for 60 seconds
  EXPECT_EQ(t.run(kill), 0);

  const std::vector<EventRecord> records = app::events::readAllRecords(t.call.paths);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].deletedFlag, app::events::kKilled);
  EXPECT_EQ(records[1].deletedFlag, 0);
  EXPECT_TRUE(base::files::exists(t.f.home.file("CHANGE.FIL")));
  EXPECT_EQ(t.activityLines().back(), "      + Logged off for inactivity.");
}

TEST(KillEvents, AKillAfterAnotherNodesPackLandsOnTheSameEvent) {
  KillFixture t;
  t.addEvents({postedBy("SAM SYSOP", "Sam's"), postedBy("JANE DOE", "Mine"),
               postedBy("JANE DOE", "Mine too")});
  // While Jane looks at "Mine" (position 2), another node kills Sam's event and packs.
  kill_testing::OtherNode other(t.f, 4, offered("Mine"),
                                [&] { kill_testing::killAndPack(t.call.paths, 1); });
  t.f.d.platform.keyboard.borrow(other);
  t.keys({"y", "n"});
  EXPECT_EQ(t.run(kill), std::nullopt);

  EXPECT_TRUE(other.done());
  EXPECT_EQ(t.names(), std::vector<std::string>{"Mine too"});
  EXPECT_EQ(t.activityLines(),
            std::vector<std::string>{"      # Deleted : " + pad("Mine", 30) + "   Record # 1 "});
}

TEST(KillEvents, AnEventPackedAwayMeanwhileIsToldAndNothingElseChanges) {
  KillFixture t;
  t.addEvents({postedBy("JANE DOE", "Mine"), postedBy("SAM SYSOP", "Sam's")});
  kill_testing::OtherNode other(t.f, 4, offered("Mine"),
                                [&] { kill_testing::killAndPack(t.call.paths, 1); });
  t.f.d.platform.keyboard.borrow(other);
  const std::string packed = [&] {
    // What the file holds once the other node has packed.
    return app::events::encodeRecord(app::events::readRecord(t.call.paths, 2));
  }();
  t.keys({"y", "\r"});
  EXPECT_EQ(t.run(kill), std::nullopt);

  EXPECT_EQ(t.f.line.unreadBytes(), 0u);  // the caller was told and paused
  EXPECT_EQ(t.f.home.read("USERS/TIDWEL.DAT"), packed);
  EXPECT_TRUE(t.activityLines().empty());
  t.screenWith(8, std::string(app::events::kEventGoneLine));
}

}  // namespace
