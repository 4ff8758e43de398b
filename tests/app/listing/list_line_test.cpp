// The listing's line and the answer to "Which listing? : ".
#include "app/listing/list_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/listing/listing_choice.h"
#include "tests/app/calendar_fixtures.h"

namespace {

using app::listing::chosenListing;
using app::listing::listLine;
using calendar_testing::event;

using Pieces = std::vector<door::TextPiece>;

}  // namespace

namespace door {
// Shown in a failure as ("text", markup, colour).
void PrintTo(const TextPiece& p, std::ostream* os) {
  *os << "(\"" << p.text << "\", " << (p.markup ? "markup" : "as is") << ", " << p.fg << ")";
}
}  // namespace door

namespace {

TEST(ListLine, NumberNameAdMarkDateAndPlaceWithTheEventsWordsOutsideTheMarkup) {
  app::events::EventRecord r = event("Harbor Fish Fry", 1996, 1, 5);
  // The event view, by contrast, shows a 33-character place in full.
  r.location = "Community Hall, 1200 Water Street, Port";  // 40 wide: only 29 are listed
  struct Case {
    int32_t position;
    bool hasAd;
    std::string number;
    std::string mark;
  };
  const std::string name = "Harbor Fish Fry               ";  // padded to 30
  // Numbers are right-aligned to three digits. A fourth digit is not cut but pushes the rest of
  // the line one column to the right.
  for (const Case& c : {
           Case{7, false, "  7.", " "},
           Case{42, true, " 42.", "*"},
           Case{512, false, "512.", " "},
           Case{1024, true, "1024.", "*"},
       }) {
    // The name is sent with markup off, so that a ^ or ~ typed in it shows as itself instead of
    // changing colours. The ad mark and date are the program's own text and use markup.
    EXPECT_EQ(listLine(c.position, r, c.hasAd), (Pieces{{c.number, true},
                                                        {name, false, 15},
                                                        {" ^" + c.mark + "^ ~05Jan96~  ", true},
                                                        {"Community Hall, 1200 Water St"}}))
        << c.position;
  }
}

TEST(ListLine, NameLongerThanItsFieldIsCutAndADamagedDateStillShows) {
  app::events::EventRecord r = event(std::string(40, 'N'), 1996, 1, 5);
  // A start date that is not a number falls back to day zero, Dec 30, 1899, whose two-digit year
  // is 99. The empty place still gives a fourth piece.
  r.startDate = std::numeric_limits<double>::quiet_NaN();
  r.location = "";
  EXPECT_EQ(
      listLine(1, r, false),
      (Pieces{
          {"  1.", true}, {std::string(30, 'N'), false, 15}, {" ^ ^ ~30Dec99~  ", true}, {""}}));
}

TEST(WhichListing, TakesTheNearestWholeNumberWithinTheListing) {
  // No value means the answer is refused, and the listing then asks again.
  struct Case {
    const char* answer;
    std::optional<int32_t> chosen;
  };
  // The answer is rounded first and then checked against 1 to 18, so 18.4 is taken as 18 but 18.6
  // becomes 19 and is refused. Halves go to the even number: 3.5 gives 4, 2.5 gives 2, and 0.5
  // gives 0, which is out of range. Reading stops at the first character that is not part of a
  // decimal number, so "3abc" is 3 and "0x10" is 0.
  for (const Case& c : {
           Case{"2.6", 3},
           Case{"3", 3},
           Case{" 3", 3},
           Case{"3.5", 4},
           Case{"2.5", 2},
           Case{"18", 18},
           Case{"18.4", 18},
           Case{"1e1", 10},
           Case{"3abc", 3},
           Case{"+2", 2},
           Case{"0.6", 1},
           Case{"0.5", std::nullopt},
           Case{"18.6", std::nullopt},
           Case{"19", std::nullopt},
           Case{"0", std::nullopt},
           Case{"-0", std::nullopt},
           Case{"-1", std::nullopt},
           Case{"1e9", std::nullopt},
           Case{"0x10", std::nullopt},
           Case{"abc", std::nullopt},
           Case{"", std::nullopt},
           Case{"   ", std::nullopt},
           Case{".", std::nullopt},
           Case{"inf", std::nullopt},
           Case{"nan", std::nullopt},
           Case{"\x1b[A", std::nullopt},
       }) {
    // The quotes make the empty and the blank answers visible in a failure.
    EXPECT_EQ(chosenListing(c.answer, 18), c.chosen) << '"' << c.answer << '"';
  }
}

}  // namespace
