// The T command through the door on fakes: what a search text finds (any case, across fields,
// blanks and high bytes), the log lines, the prompt by owner, zoom, kills from a search and
// another node's pack.
#include "app/searching/search_events.h"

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
using listing_testing::rowOf;

void search(app::CalendarCall& call) {
  app::searching::searchEvents(call);
}

std::string foundLine(const std::string& name, int position) {
  return "      ! Found: " + pad(name, 30) + "     Record # " + std::to_string(position) + " ";
}

// Three events: a parade in capitals, a show whose 40-character location runs straight into
// its description, and a night with a CP437 letter above 127 (0x82, e acute).
std::vector<EventRecord> threeEvents() {
  EventRecord parade = postedBy("SAM SYSOP", "HARBOR LIGHTS PARADE");
  parade.contactName = "Morgan Tidewater";
  parade.location = "Water Street";
  parade.description = "Boats at dusk";
  EventRecord show = postedBy("SAM SYSOP", "Quilt show");
  show.location = "The big red barn behind the Grange Hall";
  show.location += "s";  // 40 characters
  show.description = "Quilts and crafts";
  EventRecord night = postedBy("SAM SYSOP", "Caf\x82 night");
  night.location = "Dockside";
  night.description = "Music at the CAF\x82";
  return {parade, show, night};
}

TEST(SearchEvents, FindsTheTextInAnyCaseAndAcrossTheEndOfAField) {
  struct Case {
    std::string typed;
    std::string logged;  // the search text in the log line
    std::vector<int> found;
  };
  for (const Case& c : {
           Case{"harbor", "HARBOR", {1}},
           Case{
               "hALLsqUILTS", "HALLSQUILTS", {2}},  // end of the location, start of the description
           Case{"tidewaterharbor", "TIDEWATERHARBOR", {}},  // the contact's padding lies between
           Case{"caf\x82", "CAF\x82", {3}},
           Case{"\x82\x82", "\x82\x82", {}},
           Case{std::string(20, ' '), std::string(20, ' '), {1, 2, 3}},
           Case{"", "", {1, 2, 3}},
           Case{"quilt show", "QUILT SHOW", {2}},
       }) {
    KillFixture t;
    t.f.d.st.highAsciiAllowed = true;
    t.addEvents(threeEvents());
    std::vector<std::string> keys{c.typed + "\r"};
    // Enter goes on at each match; with none, Enter ends the pause.
    keys.resize(1 + std::max<size_t>(c.found.size(), 1), "\r");
    t.keys(keys);
    EXPECT_EQ(t.run(search), std::nullopt) << c.typed;
    EXPECT_EQ(t.f.line.unreadBytes(), 0u) << c.typed;

    std::vector<std::string> expected{"      > Search : [ " + c.logged + " ]"};
    const std::vector<EventRecord> events = threeEvents();
    for (int n : c.found) expected.push_back(foundLine(events[n - 1].eventName, n));
    EXPECT_EQ(t.activityLines(), expected) << c.typed;
    if (c.found.empty())
      t.screenWith(5, "Sorry! No Match found.");
    else
      EXPECT_EQ(t.rowsShown(3, 5, "[Z]oom, [Q]uit :").size(), c.found.size()) << c.typed;
    EXPECT_EQ(t.names().size(), 3u);
  }
}

TEST(SearchEvents, EachMatchShowsTheEventWithTheCounter) {
  KillFixture t;
  t.addEvents(threeEvents());
  t.keys({"quilt\r", "\r"});
  EXPECT_EQ(t.run(search), std::nullopt);
  const auto& s = t.screenWith(5, "[Z]oom, [Q]uit :");
  EXPECT_EQ(rowOf(s, 3), "Event : Quilt show AT " + threeEvents()[1].location);
  EXPECT_EQ(rowOf(s, 7), "Searching Record #  2");
}

TEST(SearchEvents, OnlyTheOwnerOrASysopIsOfferedTheKill) {
  struct Case {
    std::string userName;
    bool sysop;
    std::string prompt;
    std::vector<std::string> left;
  };
  for (const Case& c : {
           Case{"Jane Doe", false, "[Z]oom, [Q]uit :", {"Sam's", "Jane's"}},
           Case{"Sam Sysop", false, "[Z]oom, [K]ill, [Q]uit :", {"Jane's"}},
           Case{"Jane Doe", true, "[Z]oom, [K]ill, [Q]uit :", {"Jane's"}},
       }) {
    KillFixture t;
    t.f.d.caller.userName = c.userName;
    t.f.d.caller.sysopPrivilege = c.sysop;
    t.addEvents({postedBy("SAM SYSOP", "Sam's"), postedBy("JANE DOE", "Jane's")});
    // K where it is not offered is asked again; Q then ends the search.
    t.keys({"sam's\r", "k", "q"});
    EXPECT_EQ(t.run(search), std::nullopt) << c.userName;
    t.screenWith(5, c.prompt);
    EXPECT_EQ(t.names(), c.left) << c.userName;
  }
}

TEST(SearchEvents, TwoKillsFromSearchesLeaveAFileNumberedFromOneWithoutGaps) {
  KillFixture t;
  t.f.home.write("AFILES/FIRST", "first ad");
  t.addEvents({postedBy("JANE DOE", "First", "FIRST"), postedBy("JANE DOE", "Second"),
               postedBy("JANE DOE", "Third")});
  const std::string third = t.f.home.read("USERS/TIDWEL.DAT").substr(2 * app::events::kRecordSize);
  t.keys({"\r", "k"});
  EXPECT_EQ(t.run(search), std::nullopt);
  EXPECT_EQ(t.names(), (std::vector<std::string>{"Second", "Third"}));
  EXPECT_NE(t.f.consoleRow(5).find("Scanning Database for Deleted Records%!"), std::string::npos);

  t.keys({"\r", "k"});
  EXPECT_EQ(t.run(search), std::nullopt);
  // One whole record, the third event's bytes as they were.
  EXPECT_EQ(t.f.home.read("USERS/TIDWEL.DAT"), third);
  EXPECT_TRUE(t.call.eventsChanged);
  // A kill from a search writes no kill line and leaves the ad file.
  EXPECT_EQ(t.activityLines(),
            (std::vector<std::string>{"      > Search : [  ]", foundLine("First", 1),
                                      "      > Search : [  ]", foundLine("Second", 1)}));
  EXPECT_TRUE(base::files::exists(t.f.home.file("AFILES/FIRST")));
}

// The pack after a kill from a search cannot be written (its backup, TIDWEL.OLD, is a folder):
// the caller is told, the call ends as a normal one, and the kill stays marked for a later pack.
TEST(SearchEvents, APackThatCannotBeWrittenIsToldAndTheCallEndsNormally) {
  KillFixture t;
  t.addEvents({postedBy("JANE DOE", "First"), postedBy("JANE DOE", "Second")});
  std::filesystem::create_directories(t.f.home.file("USERS/TIDWEL.OLD"));
  t.keys({"\r", "k"});
  EXPECT_EQ(t.run(search), 0);
  const std::vector<EventRecord> records = app::events::readAllRecords(t.call.paths);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].deletedFlag, app::events::kKilled);
  const std::string sent = t.f.line.sent;
  EXPECT_NE(sent.find("Sorry, the calendar could not be saved (Path/File access error)."),
            std::string::npos);
  bool logged = false;
  for (const std::string& line : t.activityLines())
    logged = logged || line.find("! The events file could not be packed after a kill, error 75") !=
                           std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(SearchEvents, ZoomViewsTheEventAndTheSearchGoesOn) {
  KillFixture t;
  t.addEvents(threeEvents());
  t.keys({"a\r", "z", "\r", "\r", "q"});
  EXPECT_EQ(t.run(search), std::nullopt);
  EXPECT_EQ(t.f.line.unreadBytes(), 0u);
  EXPECT_EQ(t.activityLines(),
            (std::vector<std::string>{
                "      > Search : [ A ]", foundLine("HARBOR LIGHTS PARADE", 1),
                "      > Viewed: " + pad("HARBOR LIGHTS PARADE", 30) + "     Record #  1 ",
                foundLine("Quilt show", 2), foundLine("Caf\x82 night", 3)}));
}

TEST(SearchEvents, ZoomAndKillFindTheEventAfterAnotherNodesPack) {
  KillFixture t;
  t.addEvents({postedBy("SAM SYSOP", "Sam's"), postedBy("JANE DOE", "Jane's fair"),
               postedBy("JANE DOE", "Jane's fair two")});
  // While the first match is shown, another node kills Sam's event and packs: the matches
  // move up one position.
  kill_testing::OtherNode other(t.f, 3, "Jane's fair AT",
                                [&] { kill_testing::killAndPack(t.call.paths, 1); });
  t.f.d.platform.keyboard.borrow(other);
  t.keys({"fair\r", "z", "\r", "k"});
  EXPECT_EQ(t.run(search), std::nullopt);

  EXPECT_TRUE(other.done());
  EXPECT_EQ(t.names(), std::vector<std::string>{"Jane's fair"});
  const std::vector<std::string> lines = t.activityLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "      > Viewed: " + pad("Jane's fair", 30) + "     Record #  1 ");
}

}  // namespace
