// The view of one event: its fields at their rows and columns, the date line, the framed
// description box, the ad offer and an event removed meanwhile.
#include "app/listing/event_view.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/app/calendar_fixtures.h"
#include "tests/app/listing/listing_fixture.h"

namespace {

using app::events::EventRecord;
using app::listing::viewDateLine;
using app::listing::viewEvent;
using calendar_testing::event;
using listing_testing::ListingFixture;
using listing_testing::rowOf;

constexpr const char* kPause = "Press (ENTER) to Continue";

EventRecord fishFry() {
  // The last three arguments are the length in days and the start hour and minute, so this is one
  // day from 18:00, shown as 6:00 PM.
  EventRecord r = event("Harbor Fish Fry", 1996, 1, 5, 1, 18, 0);
  r.contactName = "Morgan Tidewater";
  r.contactPhone = "360-555-0142";
  r.location = "Community Hall, 1200 Water Street";
  r.description = "Fish fry!!";
  return r;
}

// The fish fry as the only event, with an ad file of these bytes.
void addFishFryWithAd(ListingFixture& t, const std::string& ad) {
  // The file name here must match adFileName below, as that is how the view finds the ad. Empty
  // bytes still create the file, which NoAdNoOffer relies on.
  t.f.home.write("AFILES/FISHFRY", ad);
  EventRecord r = fishFry();
  r.adFileName = "FISHFRY";
  t.addEvents({r});
}

// The screen the caller sees at the pause after the view.
const std::vector<std::string>& viewed(ListingFixture& t) {
  return t.screenWith(23, kPause);
}

TEST(EventView, EveryFieldAtItsRowAndColumnOverTheScreen) {
  ListingFixture t;
  // The fish fry goes second, so that viewing position 2 shows positions count from 1 and the log
  // line carries that same number.
  t.addEvents({event("Other", 1996, 1, 1), fishFry()});
  t.keys({"\r"});
  viewEvent(t.call, 2);

  const auto& s = viewed(t);
  EXPECT_EQ(rowOf(s, 1), "EVNTVIEW.ANS");
  // The blank after \xB4 also ends the hex escape, which would otherwise take in any hex digits
  // that followed it.
  EXPECT_EQ(rowOf(s, 7), std::string(29, ' ') + "\xB4 Harbor Light BBS \xC3");
  EXPECT_EQ(rowOf(s, 9), "Event   :  Harbor Fish Fry");
  // The label takes 11 columns, the name 16 and the blanks 13, so Phone starts in column 41.
  EXPECT_EQ(rowOf(s, 10),
            "Contact :  Morgan Tidewater" + std::string(13, ' ') + "Phone :    360-555-0142");
  EXPECT_EQ(rowOf(s, 11), "When    :  Jan 5, 1996 at 6:00 PM");
  EXPECT_EQ(rowOf(s, 12), "Where   :  Community Hall, 1200 Water Street");
  EXPECT_EQ(rowOf(s, 22),
            "Add your own events from the doors menu. -=- Past events leave by themselves.");
  // The 15-letter name is padded to 30 before the five blanks that lead to the record number.
  EXPECT_EQ(t.activityLines(),
            std::vector<std::string>{"      > Viewed: Harbor Fish Fry" + std::string(15, ' ') +
                                     "     Record #  2 "});
}

TEST(EventView, PlainColourCallerGetsThePlainScreen) {
  ListingFixture t;
  // Row 1 of the screen shows its own file name, which is how this test tells the .ASC screen from
  // the .ANS one.
  t.f.d.caller.color = false;
  t.addEvents({fishFry()});
  t.keys({"\r"});
  viewEvent(t.call, 1);
  EXPECT_EQ(rowOf(viewed(t), 1), "EVNTVIEW.ASC");
}

TEST(EventView, DateLineForOneDayAndLongerEvents) {
  struct Case {
    EventRecord r;
    std::string expected;
  };
  // Neither date is a usable number. Both must come out as day zero, Dec 30, 1899, which makes a
  // one-day event with no start time.
  EventRecord damaged = event("Damaged", 1996, 1, 5);
  damaged.startDate = std::numeric_limits<double>::quiet_NaN();
  damaged.endDate = std::numeric_limits<double>::infinity();
  // The expected texts keep their markup characters, which take no column on screen. The day count
  // includes the first day: 3 days from Jan 5 end on Jan 7. "Jan 5 {to{ Jan 7, 1996" is 22
  // characters plus 9 blanks, "Dec 30 {to{ Jan 2, 1997" is 23 plus 8. Both make 31, or 29 without
  // the two braces, so after the 11-column label Time starts in column 41, under Phone.
  for (const Case& c : {
           Case{event("A", 1996, 1, 5), "Jan 5, 1996 {at{ TBA"},
           Case{event("A", 1996, 1, 5, 1, 18, 0), "Jan 5, 1996 {at{ 6:00 PM"},
           Case{event("A", 1996, 1, 5, 3, 18, 0),
                "Jan 5 {to{ Jan 7, 1996" + std::string(9, ' ') + "^Time     :^ 6:00 PM"},
           Case{event("A", 1996, 12, 30, 4, 9, 5),
                "Dec 30 {to{ Jan 2, 1997" + std::string(8, ' ') + "^Time     :^ 9:05 AM"},
           // A longer event without a start time says so, as a one-day event does.
           Case{event("A", 1996, 1, 5, 2),
                "Jan 5 {to{ Jan 6, 1996" + std::string(9, ' ') + "^Time     :^ TBA"},
           Case{damaged, "Dec 30, 1899 {at{ TBA"},
       }) {
    EXPECT_EQ(viewDateLine(c.r), c.expected) << c.r.startDate << " " << c.r.endDate;
  }
}

// A row of the box: the borders in columns 1 and 78, the text from column 3.
std::string boxRow(const std::string& text) {
  std::string row = "\xBA " + text;
  // This pads short text but would also cut any text over 75 characters.
  row.resize(77, ' ');
  return row + "\xBA";
}

TEST(EventView, DescriptionBoxEndsAfterTheFirstEmptyRow) {
  std::string nine = "";
  for (int i = 0; i < 32; ++i) nine += "abcdefghi ";
  // The 70th character is the blank after the seventh word, left out because boxRow pads with
  // blanks anyway.
  const std::string seven = nine.substr(0, 69);  // seven words fill a line of 70
  struct Case {
    std::string description;
    std::vector<std::string> rows;  // from row 15; the last is the bottom edge
  };
  const std::string bottom = "\xD3" + std::string(76, '\xC4') + "\xBD";
  // Short text is followed by one empty row and an empty description is just that row. The 320
  // characters of the long one wrap as four lines of seven words and one of four, filling rows 15
  // to 19, and the edge follows on row 20 with no empty row between.
  for (const Case& c : {
           Case{"Fish fry!!", {boxRow("Fish fry!!"), boxRow(""), bottom}},
           Case{"", {boxRow(""), bottom}},
           Case{nine,
                {boxRow(seven), boxRow(seven), boxRow(seven), boxRow(seven),
                 boxRow(nine.substr(0, 39)), bottom}},
       }) {
    ListingFixture t;
    EventRecord r = fishFry();
    r.description = c.description;
    t.addEvents({r});
    t.keys({"\r"});
    viewEvent(t.call, 1);
    const auto& s = viewed(t);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(rowOf(s, 15 + static_cast<int>(i)), c.rows[i]) << c.description.size() << " " << i;
    // The row under the edge must be blank, or the box went on past its end.
    EXPECT_EQ(rowOf(s, 15 + static_cast<int>(c.rows.size())), "") << c.description.size();
  }
}

TEST(EventView, OffersTheAdAndSendsItUnchangedUnlessTheCallerSaysN) {
  // The ad clears the screen itself, so the test looks for its exact bytes in what was sent to the
  // line, not on a screen.
  const std::string ad = "\x1b[2J\x1b[1;33mBIG SALE\x1b[0m\r\n";
  struct Case {
    std::vector<std::string> keys;
    bool adSent;
  };
  // The first Enter answers the pause after the view and the second key the offer. Anything but n
  // or N accepts, and then a third key is needed for the pause after the ad.
  for (const Case& c :
       {Case{{"\r", "n"}, false}, Case{{"\r", "N"}, false}, Case{{"\r", "y", "\r"}, true},
        Case{{"\r", "\r", "\r"}, true}, Case{{"\r", "x", "\r"}, true}}) {
    ListingFixture t;
    addFishFryWithAd(t, ad);
    t.keys(c.keys);
    viewEvent(t.call, 1);
    EXPECT_NE(t.f.line.sent.find("Would you like to view the ANSI Ad? "), std::string::npos);
    EXPECT_EQ(t.f.line.sent.find(ad) != std::string::npos, c.adSent) << c.keys[1];
    // Nothing left over shows that a refusal brings no further pause and an accepted ad does take
    // its Enter.
    EXPECT_EQ(t.f.line.unreadBytes(), 0u) << c.keys[1];
  }
}

TEST(EventView, NoAdNoOffer) {
  ListingFixture t;
  // The record names a file that exists but is empty, which counts as no ad. The single Enter is
  // for the pause after the view.
  addFishFryWithAd(t, "");
  t.keys({"\r"});
  viewEvent(t.call, 1);
  EXPECT_EQ(t.f.line.sent.find("ANSI Ad"), std::string::npos);
}

TEST(EventView, SilenceAtTheAdOfferLogsOffAfterTwoMinutes) {
  ListingFixture t;
  addFishFryWithAd(t, "ad");
  t.keys({"\r"});
  EXPECT_THROW(viewEvent(t.call, 1), door::EndProgram);
  // The one Enter takes 1000 ms on the fake clock, so the silence is counted from there. The range
  // leaves a second for the wait to notice its limit.
  const int64_t silence = t.f.clock.monotonicMs() - 1000;
  EXPECT_TRUE(silence >= 120000 && silence <= 121000) << silence;
  EXPECT_EQ(t.activityLines().back(), "      + Logged off for inactivity.");
}

TEST(EventView, AnEventRemovedMeanwhileIsToldAndNotLogged) {
  ListingFixture t;
  // Two records and a view of position 3 stand for a list that was drawn before another node's
  // pack shortened the file.
  t.addEvents({fishFry(), fishFry()});
  t.keys({"\r"});
  viewEvent(t.call, 3);
  EXPECT_NE(t.f.line.sent.find("That event was removed by another caller meanwhile."),
            std::string::npos);
  EXPECT_TRUE(t.activityLines().empty());
}

}  // namespace
