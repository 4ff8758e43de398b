// The calendar end to end on a pseudo-terminal: a caller lists the events across two pages and
// views one, or adds an event and leaves, and every file the call touches is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/events/event_record.h"
#include "base/dates.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"

namespace {

using calendar_testing::comingYear;
using calendar_testing::reachMenu;
using testing_support::PtySession;

// A node with `events` events, the caller at the edit level.
struct Node : calendar_testing::CallerNode {
  explicit Node(int events) : CallerNode(0, 20, events) {}
};

TEST(CalendarEndToEnd, EighteenEventsListOnTwoPagesAndTheChosenOneIsViewed) {
  Node node(18);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("v");
  ASSERT_TRUE(door.waitFor("uit : ")) << door.output();
  EXPECT_NE(door.output().find("Event 17"), std::string::npos);
  EXPECT_EQ(door.output().find("Event 18"), std::string::npos) << "17 lines to a page";
  door.send(" ");
  ASSERT_TRUE(door.waitFor("Event 18")) << door.output();
  ASSERT_TRUE(door.waitFor("uit : ", 10000, 2)) << door.output();
  door.send("z");
  ASSERT_TRUE(door.waitFor("Which listing? : ")) << door.output();
  door.send("2.6\r");  // rounds to 3
  // The view's pause, after the welcome's and the special screen's.
  ASSERT_TRUE(door.waitFor("to Continue", 10000, 3)) << door.output();
  door.send("\r");  // the last page was viewed from: back to the menu
  ASSERT_TRUE(door.waitFor("Selection", 10000, 2)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  const std::string log = node.activityLog();
  EXPECT_NE(log.find("> Viewed: Event 3 "), std::string::npos) << log;
  EXPECT_EQ(log.find("> Viewed: Event 2 "), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("CHANGE.FIL")));  // nothing changed
}

TEST(CalendarEndToEnd, AnAddedEventReachesTheEventsFileTheLogsAndTheBulletins) {
  Node node(2);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("a");
  ASSERT_TRUE(door.waitFor("Event Name")) << door.output();
  const int year = comingYear();  // read once: the call may run across a New Year
  const std::string yearText = std::to_string(year);
  for (const std::string answer :
       {"Harbor Lights Festival", "", "", "12", "30", yearText.c_str(), "3", "18", "30",
        "Town Dock", "Bring a \"lantern\" and a friend", ""})
    door.send(answer + "\r");
  // The pause after the event is saved, after the welcome's and the special screen's.
  ASSERT_TRUE(door.waitFor("to Continue", 10000, 3)) << door.output();
  door.send("\r");
  ASSERT_TRUE(door.waitFor("Selection", 10000, 2)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);

  const app::events::EventRecord r = node.record(3);
  EXPECT_EQ(r.recordNumber, 3);
  EXPECT_EQ(r.eventName.substr(0, 22), "Harbor Lights Festival");
  EXPECT_EQ(r.location.substr(0, 9), "Town Dock");
  EXPECT_EQ(r.description.substr(0, 30), "Bring a 'lantern' and a friend");
  EXPECT_EQ(r.startDate, base::dateSerial(year, 12, 30));
  EXPECT_EQ(r.endDate, base::dateSerial(year + 1, 1, 2));  // three days, into a new year
  EXPECT_EQ(r.startTime, base::timeSerial(18, 30, 0));
  EXPECT_NE(node.activityLog().find("* Added : Harbor Lights Festival"), std::string::npos)
      << node.activityLog();
  EXPECT_NE(node.dir.read("TIDWEL.LOG").find("ADD EVENT : Harbor Lights Festival"),
            std::string::npos);
  // Leaving after a change rewrote the bulletins and left the change notice.
  const std::string bulletin = node.dir.read("BULLETIN/EVENTS.ANS");
  EXPECT_NE(bulletin.find("Harbor Lights Festival"), std::string::npos);
  EXPECT_NE(bulletin.find("Dec 30"), std::string::npos);
  EXPECT_NE(node.dir.read("BULLETIN/EVENTS.TXT").find("Harbor Lights Festival"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(node.dir.file("CHANGE.FIL")));
  EXPECT_EQ(std::filesystem::file_size(node.dir.file("CHANGE.FIL")), 0u);
}

}  // namespace
