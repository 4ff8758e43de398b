// The words a caller typed into an event, braces and tildes among them, on every screen that
// shows them: shown as typed, never read as the program's colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/editing/edit_events.h"
#include "app/killing/kill_events.h"
#include "app/listing/event_listing.h"
#include "app/searching/search_events.h"
#include "tests/app/killing/kill_fixture.h"

namespace {

using app::events::EventRecord;
using kill_testing::KillFixture;
using listing_testing::rowOf;

// The name and place carry different marks, braces here and tildes below, and the expected rows
// are built from these same constants, so a mark taken as a colour code makes the row differ.
const std::string kName = "Rock {and} Roll";
const std::string kPlace = "Dock ~7~";

// The one event each case adds. Contact and description bring further marks of their own:
// backticks, carets, bars and at signs.
EventRecord rockAndRoll() {
  EventRecord r = kill_testing::postedBy("JANE DOE", kName);
  r.location = kPlace;
  r.contactName = "Sam `Q` Lee";
  r.description = "Bring ^two^ chairs|and| a @lamp@.";
  return r;
}

// Each case runs one screen function on scripted keys, then searches the screens recorded on the
// way for one exact row. Cases with the same keys repeat the same run and check different rows of
// it.
TEST(CallerWords, ShowAsTypedInTheListingViewWalksAndSearch) {
  struct Case {
    const char* command;
    std::function<void(app::CalendarCall&)> run;
    std::vector<std::string> keys;
    int row;
    std::string shown;  // the row's whole text at one of the screens
  };
  // The name is 15 characters in a 30-wide column, so a swallowed brace would change the row even
  // if the rest of it were right.
  const std::string listed = "  1." + kill_testing::pad(kName, 30) + "   01Mar27  " + kPlace;
  const std::string walked = kName + " at " + kPlace;
  // The edit screen cases answer 4 and type a new place, so marks typed during the run are checked
  // as well as stored ones. The search row is spelled out because it joins name and place with a
  // capital AT.
  const std::vector<Case> cases = {
      {"listing", app::listing::listAndViewEvents, {"\r"}, 3, listed},
      {"view name",
       app::listing::listAndViewEvents,
       {"z", "1\r", "\r", "\r"},
       9,
       "Event   :  " + kName},
      {"view contact",
       app::listing::listAndViewEvents,
       {"z", "1\r", "\r", "\r"},
       10,
       "Contact :  Sam `Q` Lee" + std::string(18, ' ') + "Phone :    555-0100"},
      {"view place",
       app::listing::listAndViewEvents,
       {"z", "1\r", "\r", "\r"},
       12,
       "Where   :  " + kPlace},
      {"view description",
       app::listing::listAndViewEvents,
       {"z", "1\r", "\r", "\r"},
       15,
       "\xBA " + kill_testing::pad("Bring ^two^ chairs|and| a @lamp@.", 75) + "\xBA"},
      {"kill walk", app::killing::killEvents, {"n"}, 4, "Event : " + walked},
      {"edit walk",
       app::editing::editEvents,
       {"\r", "\r"},
       5,
       "Event : " + kName + " at " + kPlace},
      {"edit screen name",
       app::editing::editEvents,
       {"e", "4\r", "Pier ~8~\r", "q", "n", "\r"},
       3,
       "1. Event      : " + kName},
      {"edit screen contact",
       app::editing::editEvents,
       {"e", "4\r", "Pier ~8~\r", "q", "n", "\r"},
       7,
       "5. Contact    : Sam `Q` Lee"},
      {"edit screen new place",
       app::editing::editEvents,
       {"e", "4\r", "Pier ~8~\r", "q", "n", "\r"},
       6,
       "4. Location   : Pier ~8~"},
      {"edit screen description",
       app::editing::editEvents,
       {"e", "4\r", "Pier ~8~\r", "q", "n", "\r"},
       10,
       "   Bring ^two^ chairs|and| a @lamp@."},
      {"search",
       app::searching::searchEvents,
       {"roll\r", "q"},
       3,
       "Event : " + kName + " AT " + kPlace},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps an edited place or an earlier case's screens from reaching
    // the next.
    KillFixture t;
    t.addEvents({rockAndRoll()});
    t.keys(c.keys);
    EXPECT_EQ(t.run(c.run), std::nullopt) << c.command;
    bool seen = false;
    // One match on any recorded screen is enough, since a later screen may reuse the row; the text
    // must equal the whole row.
    for (const auto& s : t.screens.screens) seen = seen || rowOf(s, c.row) == c.shown;
    EXPECT_TRUE(seen) << c.command << ": no screen shows \"" << c.shown << "\" on row " << c.row;
  }
}

}  // namespace
