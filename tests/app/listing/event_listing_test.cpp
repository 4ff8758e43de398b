// The V command through the door's fakes: pages of 17 lines, the Zoom/Quit prompt, choosing
// an event by its number, the sort order, ad marks and the time-outs.
#include "app/listing/event_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/app/calendar_fixtures.h"
#include "tests/app/listing/listing_fixture.h"

namespace {

using app::events::EventRecord;
using calendar_testing::event;
using listing_testing::ListingFixture;
using listing_testing::rowOf;

constexpr const char* kZoomPrompt = "[Z]oom, [Q]uit :";

std::string number3(int n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s + ".";
}

// Events at positions 1 to `count`, named by their position, whose start dates are a shuffle
// of 1 to `count` February 2027: the one dated day k is at position 11k mod 19 (count <= 18).
std::vector<EventRecord> shuffledFebruary(int count) {
  std::vector<EventRecord> events;
  for (int p = 1; p <= count; ++p)
    events.push_back(event("Position " + std::to_string(p), 2027, 2, p * 7 % 19));
  return events;
}
int positionOfDay(int day) {
  return day * 11 % 19;
}

// The screens that show the Zoom/Quit prompt, in order.
std::vector<std::vector<std::string>> promptScreens(const ListingFixture& t) {
  std::vector<std::vector<std::string>> out;
  for (const auto& s : t.screens.screens)
    if (rowOf(s, 22) == kZoomPrompt) out.push_back(s);
  return out;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(EventListing, EighteenEventsListOnTwoPagesAndTwoPointSixViewsRecordThree) {
  ListingFixture t;
  t.addEvents(shuffledFebruary(18));
  t.keys({"\r", "z", "2.6\r", "\r"});
  app::listing::listAndViewEvents(t.call);

  const auto pages = promptScreens(t);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(rowOf(pages[0], 1).find("Tidewell Calendar v2.2"), std::string::npos);
  for (int day = 1; day <= 17; ++day) {
    const std::string row = rowOf(pages[0], 2 + day);
    EXPECT_EQ(row.substr(0, 4), number3(positionOfDay(day))) << "row " << 2 + day;
    EXPECT_NE(row.find((day < 10 ? "0" : "") + std::to_string(day) + "Feb27"), std::string::npos)
        << row;
  }
  EXPECT_EQ(rowOf(pages[0], 3),
            " 11.Position 11" + std::string(19, ' ') + "   01Feb27  Club house");
  EXPECT_EQ(rowOf(pages[0], 20), "");
  EXPECT_EQ(rowOf(pages[1], 3).substr(0, 4), number3(positionOfDay(18)));
  for (int row = 4; row <= 21; ++row) EXPECT_EQ(rowOf(pages[1], row), "") << "row " << row;

  const auto& view = t.screenWith(9, "Position 3");
  EXPECT_EQ(rowOf(view, 9).substr(11), "Position 3");
  EXPECT_EQ(t.activityLines(),
            std::vector<std::string>{"      > Viewed: Position 3" + std::string(20, ' ') +
                                     "     Record #  3 "});
}

TEST(EventListing, SeventeenEventsFillOnePageAndTheEndPromptFollowsOverTheClearedPage) {
  ListingFixture t;
  t.addEvents(shuffledFebruary(17));
  t.keys({"\r", "\r"});
  app::listing::listAndViewEvents(t.call);

  const auto pages = promptScreens(t);
  ASSERT_EQ(pages.size(), 2u);
  for (int row = 3; row <= 19; ++row) EXPECT_NE(rowOf(pages[0], row), "") << "row " << row;
  EXPECT_NE(rowOf(pages[0], 19).find("18Feb27"), std::string::npos);  // the latest of the 17
  for (int row = 3; row <= 21; ++row) EXPECT_EQ(rowOf(pages[1], row), "") << "row " << row;
}

// A page's 17 lines reach the caller in one write, not one for each line.
TEST(EventListing, APagesLinesGoOutInOneWrite) {
  ListingFixture t;
  t.addEvents(shuffledFebruary(18));
  t.keys({"\r", "\r"});
  app::listing::listAndViewEvents(t.call);
  std::vector<size_t> linesInEachWrite;
  for (const std::string& sent : t.f.line.sends)
    if (const size_t n = occurrences(sent, "Position "); n > 0) linesInEachWrite.push_back(n);
  EXPECT_EQ(linesInEachWrite, (std::vector<size_t>{17, 1}));
}

TEST(EventListing, QuitOnTheFirstPageEndsTheListing) {
  ListingFixture t;
  t.addEvents(shuffledFebruary(18));
  t.keys({"q", "\r"});
  app::listing::listAndViewEvents(t.call);
  EXPECT_EQ(promptScreens(t).size(), 1u);
  EXPECT_EQ(t.f.line.unreadBytes(), 1u);  // the Enter was never asked for
}

TEST(EventListing, SortsByStartDateLatestFirstWithHi2Lo) {
  struct Case {
    bool hi2lo;
    std::vector<int> rows;  // positions on rows 3, 4, 5
  };
  for (const Case& c : {Case{false, {2, 3, 1}}, Case{true, {1, 3, 2}}}) {
    ListingFixture t;
    if (c.hi2lo) t.f.home.write("HI2LO.SRT", "");
    t.addEvents({event("Third", 2027, 1, 3), event("First", 2027, 1, 1),
                 event("Second", 2027, 1, 2, 1, 19, 30)});
    t.keys({"\r"});
    app::listing::listAndViewEvents(t.call);
    const auto pages = promptScreens(t);
    ASSERT_EQ(pages.size(), 1u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(rowOf(pages[0], 3 + i).substr(0, 4), number3(c.rows[i])) << c.hi2lo << " " << i;
  }
}

TEST(EventListing, WhichListingAsksAgainInPlaceUntilTheNumberIsListed) {
  ListingFixture t;
  t.addEvents(shuffledFebruary(5));
  // "-1" is an answer like any other: out of range, asked again, no log-off.
  const std::vector<std::string> answers = {"0", "6", "abc", "1e9", "-0", "-1", "3"};
  t.keys({"Z"});
  for (const std::string& a : answers) t.keys({a + "\r"});
  t.keys({"\r"});
  app::listing::listAndViewEvents(t.call);

  // Each question starts on a cleared row: the row only ever shows the prompt and part of
  // one answer, never what is left of the one before.
  std::set<std::string> rows = {"Which listing? :"};
  for (const std::string& a : answers)
    for (size_t k = 1; k <= a.size(); ++k) rows.insert("Which listing? : " + a.substr(0, k));

  EXPECT_EQ(occurrences(t.f.line.sent, "Which listing? : "), answers.size());
  for (const auto& s : t.screens.screens)
    if (rowOf(s, 22).starts_with("Which listing?")) {
      EXPECT_TRUE(rows.contains(rowOf(s, 22))) << rowOf(s, 22);
    }
  ASSERT_EQ(t.activityLines().size(), 1u);
  EXPECT_TRUE(t.activityLines()[0].ends_with("Record #  3 ")) << t.activityLines()[0];
}

TEST(EventListing, SilenceAtAPromptLogsTheCallerOffAfterSixtySeconds) {
  struct Case {
    std::vector<std::string> keys;  // the last one leaves the caller at the silent prompt
  };
  for (const Case& c : {Case{{}}, Case{{"Z"}}, Case{{"\r"}}}) {
    ListingFixture t;
    t.addEvents(shuffledFebruary(c.keys == std::vector<std::string>{"\r"} ? 18 : 3));
    t.keys(c.keys);
    const int64_t silentFrom = 1000 * static_cast<int64_t>(c.keys.size());
    EXPECT_THROW(app::listing::listAndViewEvents(t.call), door::EndProgram);
    const int64_t silence = t.f.clock.monotonicMs() - silentFrom;
    EXPECT_TRUE(silence >= 60000 && silence <= 61000) << silence;
    ASSERT_FALSE(t.activityLines().empty());
    EXPECT_EQ(t.activityLines().back(), "      + Logged off for inactivity.");
  }
}

TEST(EventListing, AdMarkOnlyForANonEmptyAdFileInsideTheAdsDirectory) {
  ListingFixture t;
  t.f.home.write("AFILES/ADONE", "\x1b[1;33mSALE\r\n");
  t.f.home.write("AFILES/ADEMPTY", "");
  t.f.home.write("OUTSIDE", "not an ad");
  struct Case {
    const char* adFileName;
    char mark;
  };
  const std::vector<Case> cases = {
      {"ADONE", '*'},    {"adone", '*'},     {"ADEMPTY", ' '},
      {"NOADFILE", ' '}, {"..\\OUTSI", ' '}, {"", ' '},
  };
  t.f.home.write("OUTSI", "not an ad either");
  std::vector<EventRecord> events;
  for (size_t i = 0; i < cases.size(); ++i) {
    events.push_back(event("Ad " + std::to_string(i), 2027, 1, static_cast<int>(i) + 1));
    events.back().adFileName = cases[i].adFileName;
  }
  t.addEvents(events);
  t.keys({"\r"});
  app::listing::listAndViewEvents(t.call);

  const auto pages = promptScreens(t);
  ASSERT_EQ(pages.size(), 1u);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(rowOf(pages[0], 3 + static_cast<int>(i)).at(35), cases[i].mark)
        << '"' << cases[i].adFileName << '"';
  EXPECT_TRUE(std::filesystem::exists(t.f.home.file("AFILES/ADEMPTY")));  // left as it was
}

// Records marked killed and not packed away are not listed; the others keep the numbers of
// their places in the file, and a killed one's number views nothing.
TEST(EventListing, ARecordMarkedKilledIsNotListedAndTheOthersKeepTheirNumbers) {
  ListingFixture t;
  t.addEvents(shuffledFebruary(18));
  const int killed[] = {positionOfDay(1), positionOfDay(5)};
  for (const int position : killed) app::events::markKilled(t.call.paths, position);
  t.keys({"z", std::to_string(killed[0]) + "\r", "\r", "\r"});
  app::listing::listAndViewEvents(t.call);

  const auto pages = promptScreens(t);
  ASSERT_GE(pages.size(), 1u);
  int row = 3;
  for (int day = 1; day <= 18; ++day) {
    if (day == 1 || day == 5) continue;
    EXPECT_EQ(rowOf(pages[0], row).substr(0, 4), number3(positionOfDay(day))) << "row " << row;
    ++row;
  }
  EXPECT_EQ(rowOf(pages[0], row), "");
  for (const auto& screen : t.screens.screens)
    for (const int position : killed)
      for (const std::string& line : screen)
        EXPECT_EQ(line.find("Position " + std::to_string(position) + " "), std::string::npos)
            << line;
  t.screenWith(22, "That event was removed by another caller meanwhile.");
}

}  // namespace

// Another node's pack, made while the caller looks at the first page, once.
class PackAtTheFirstPrompt : public door::Renderer {
 public:
  PackAtTheFirstPrompt(ListingFixture& t) : t_(t) {}
  void render(const door::Console& console) override {
    t_.screens.render(console);
    if (packed_ || rowOf(t_.screens.screens.back(), 22) != kZoomPrompt) return;
    packed_ = true;
    app::events::markKilled(t_.call.paths, positionOfDay(18));
    app::events::packEvents(t_.call.paths);
  }

 private:
  ListingFixture& t_;
  bool packed_ = false;
};

TEST(EventListing, LaterPagesComeFromTheFileTheListingBeganWithThoughAnotherNodePacksIt) {
  // The pack moves every record after the killed one up by one and drops the last page's
  // event; the second page still shows the listing's own 18th event, from the file it read.
  ListingFixture t;
  t.addEvents(shuffledFebruary(18));
  PackAtTheFirstPrompt packer(t);
  t.f.d.platform.renderer.borrow(packer);
  t.keys({"\r", "\r"});
  app::listing::listAndViewEvents(t.call);
  ASSERT_EQ(app::events::countRecords(t.call.paths), 17);

  const auto pages = promptScreens(t);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(rowOf(pages[1], 3).substr(0, 4), number3(positionOfDay(18)));
  EXPECT_NE(rowOf(pages[1], 3).find("Position " + std::to_string(positionOfDay(18))),
            std::string::npos)
      << rowOf(pages[1], 3);
}
