// The edit command through the door on fakes: who is offered which event, the edit screen, the
// line editor and its confirmation, the write-back and its log line, the ad question, a date
// moved into the past, and another node packing the file in the middle of an edit.
#include "app/editing/edit_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editing/line_choice.h"
#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "app/maintenance/daily_check.h"
#include "base/dates.h"
#include "door/console/keyboard.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/listing/listing_fixture.h"

namespace {

using app::events::EventRecord;
using calendar_testing::event;
using listing_testing::ListingFixture;
using listing_testing::rowOf;

constexpr const char* kWalkPrompt = "[E]dit, [Q]uit :";
constexpr const char* kConfirm = "Is this correct? (Y/n/q) :";
constexpr const char* kAdQuestion = "Would you like to Upload an ANSI Ad? (y/N)";

std::string pad(const std::string& s, size_t width) {
  std::string out = s;
  out.resize(width, ' ');
  return out;
}

EventRecord postedBy(const std::string& poster, const std::string& name) {
  EventRecord r = event(name, 2027, 1, 5, 1, 19, 0);
  r.postedBy = poster;
  r.location = "Town Dock";
  r.description = "Bring a lantern.";
  return r;
}

// A caller, JANE DOE, at the edit command with the events in the file.
struct EditFixture : ListingFixture {
  explicit EditFixture(const std::vector<EventRecord>& events) { addEvents(events); }
  // Runs the command: the exit code when the call ended, nothing when it returned.
  std::optional<int> edit() {
    try {
      app::editing::editEvents(call);
    } catch (const door::EndProgram& e) {
      return e.exitCode;
    }
    return std::nullopt;
  }
  std::string file() const { return f.home.read("USERS/TIDWEL.DAT"); }
  std::string record(int n) const { return file().substr(static_cast<size_t>(n - 1) * 512, 512); }
  // The events the walk offered, by the text of their "Event :" row, in order.
  std::vector<std::string> offered() const {
    std::vector<std::string> names;
    for (const auto& s : screens.screens) {
      if (rowOf(s, 7) != kWalkPrompt) continue;
      if (names.empty() || names.back() != rowOf(s, 5)) names.push_back(rowOf(s, 5));
    }
    return names;
  }
  bool shown(int row, const std::string& text) const {
    for (const auto& s : screens.screens)
      if (rowOf(s, row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(EditEvents, OnlyTheCallersOwnEventsAreOfferedUnlessTheCallerIsASysop) {
  const std::vector<EventRecord> events = {postedBy("BOB SMITHERS", "Smithers picnic"),
                                           postedBy("BOB SMITH", "Smith regatta"),
                                           postedBy("SAM SYSOP", "Sysop supper")};
  const std::string offer = "Event : ";
  struct Case {
    bool sysop;
    std::vector<std::string> offered;
  } cases[] = {
      {false, {offer + "Smith regatta at Town Dock"}},
      {true,
       {offer + "Smithers picnic at Town Dock", offer + "Smith regatta at Town Dock",
        offer + "Sysop supper at Town Dock"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sysop);
    EditFixture t(events);
    t.f.d.caller.userName = "Bob Smith";
    t.f.d.caller.sysopPrivilege = c.sysop;
    // Enter skips; other keys at the walk's prompt are asked again.
    t.keys(c.sysop ? std::vector<std::string>{"x", "\r", "\r", "\r", "\r"}
                   : std::vector<std::string>{"\r", "\r"});
    EXPECT_EQ(t.edit(), std::nullopt);
    EXPECT_EQ(t.f.line.unreadBytes(), 0u);
    EXPECT_EQ(t.offered(), c.offered);
    // The walk ends after the last record.
    const auto& end = t.screenWith(5, " End of Selections.");
    EXPECT_EQ(rowOf(end, 3), "");
    EXPECT_EQ(rowOf(end, 7), "");
    EXPECT_EQ(t.activityLines(), std::vector<std::string>{});
    EXPECT_FALSE(t.call.eventsChanged);
  }
}

TEST(EditEvents, QAtTheWalkLeavesAtOnce) {
  EditFixture t({postedBy("JANE DOE", "First"), postedBy("JANE DOE", "Second")});
  t.keys({"q", "\r"});  // the Enter is never asked for
  EXPECT_EQ(t.edit(), std::nullopt);
  EXPECT_EQ(t.f.line.unreadBytes(), 1u);
  EXPECT_FALSE(t.shown(3, "Record #  2"));
  EXPECT_FALSE(t.shown(5, "End of Selections"));
}

TEST(EditEvents, NameAndLocationChangedThenNoThenYesWritesBothAndOneLogLine) {
  EventRecord mine = postedBy("JANE DOE", "Harbor Lights");
  mine.description =
      "Lanterns on every boat in the harbour, music from the pier and hot cider for everyone "
      "who comes along.";
  const EventRecord other = postedBy("SAM SYSOP", "Sysop supper");
  EditFixture t({other, mine});
  const std::string before = t.file();
  t.keys({"e", "1\r", "Harbor Lights Parade\r", "n", "4\r", "Pier 7\r", "y", "\r", "\r"});
  EXPECT_EQ(t.edit(), std::nullopt);
  EXPECT_EQ(t.f.line.unreadBytes(), 0u);

  // The edit screen as first drawn.
  const auto& first = t.screenWith(21, "Edit which line?");
  EXPECT_EQ(rowOf(first, 3), "1. Event      : Harbor Lights");
  EXPECT_EQ(rowOf(first, 4), "2. Event Date : January 5, 2027");
  EXPECT_EQ(rowOf(first, 5), "3. Event Time : 7:00 PM");
  EXPECT_EQ(rowOf(first, 6), "4. Location   : Town Dock");
  EXPECT_EQ(rowOf(first, 7), "5. Contact    : Sam Sysop");
  EXPECT_EQ(rowOf(first, 8), "6. Contact Tel: 555-0100");
  EXPECT_EQ(rowOf(first, 9), "7. Description:");
  EXPECT_EQ(rowOf(first, 10),
            "   Lanterns on every boat in the harbour, music from the pier and hot cider");
  EXPECT_EQ(rowOf(first, 11), "   for everyone who comes along.");
  EXPECT_EQ(rowOf(first, 12), "");
  // Both new values stand in their lines when the caller confirms.
  std::vector<std::string> confirmed;
  for (const auto& s : t.screens.screens)
    if (rowOf(s, 21) == kConfirm) confirmed = s;
  EXPECT_EQ(rowOf(confirmed, 3), "1. Event      : Harbor Lights Parade");
  EXPECT_EQ(rowOf(confirmed, 6), "4. Location   : Pier 7");
  EXPECT_EQ(rowOf(confirmed, 18), "");

  EventRecord want = app::events::decodeRecord(before.substr(512, 512));
  want.eventName = "Harbor Lights Parade";
  want.location = "Pier 7";
  EXPECT_EQ(t.record(1), before.substr(0, 512));
  EXPECT_EQ(testing_support::escaped(t.record(2)),
            testing_support::escaped(app::events::encodeRecord(want)));
  EXPECT_EQ(t.activityLines(),
            std::vector<std::string>{"      > Edited: " + pad("Harbor Lights Parade", 30) +
                                     "     Record :  2 "});
  EXPECT_TRUE(t.call.eventsChanged);
  EXPECT_TRUE(t.shown(3, kAdQuestion));
  EXPECT_TRUE(t.shown(5, " End of Selections."));
}

TEST(EditEvents, QAfterAChangeWritesNothingButStillAsksAboutTheAd) {
  EditFixture t({postedBy("JANE DOE", "Harbor Lights")});
  const std::string before = t.file();
  // Y at the ad offer: with transfers off on this node the upload ends at once.
  t.keys({"E", "1\r", "Changed\r", "q", "y", "\r"});
  EXPECT_EQ(t.edit(), std::nullopt);
  EXPECT_EQ(t.f.line.unreadBytes(), 0u);
  EXPECT_EQ(t.file(), before);
  EXPECT_EQ(t.activityLines(), std::vector<std::string>{});
  EXPECT_FALSE(t.call.eventsChanged);
  EXPECT_TRUE(t.shown(3, kAdQuestion));
}

TEST(EditEvents, ALocalAdCopyThatFailedEndsTheWalkUnlessRetyped) {
  // After "does not exist." R asks for the name again; any other key shows the main menu, so
  // the walk offers no further event.
  struct Case {
    const char* afterFailure;
    bool walkGoesOn;
  };
  for (const Case& c : {Case{"q", false}, Case{"x", false}, Case{"\r", false}, Case{"r", true}}) {
    EditFixture t({postedBy("JANE DOE", "Harbor Lights"), postedBy("JANE DOE", "Second")});
    t.f.localCall();
    t.f.home.write("promo.ans", "ad");
    std::vector<std::string> keys = {"e", "1\r",           "Changed\r",   "q",
                                     "y", "missing.ans\r", c.afterFailure};
    if (c.walkGoesOn) keys.push_back(t.f.home.file("promo.ans") + "\r");
    int64_t at = 1000;
    for (const std::string& k : keys) {
      for (char ch : k) t.f.keyboard.press(std::string(1, ch), at);
      at += 1000;
    }
    // After the copy's pause: Enter at the next event, Enter at the end.
    if (c.walkGoesOn)
      for (int enter = 0; enter < 2; ++enter) t.f.keyboard.press("\r", at += 5000);
    EXPECT_EQ(t.edit(), std::nullopt) << c.afterFailure;
    EXPECT_TRUE(t.shown(5, "missing.ans does not exist.")) << c.afterFailure;
    EXPECT_EQ(t.offered().size(), c.walkGoesOn ? 2u : 1u) << c.afterFailure;
    EXPECT_EQ(t.shown(5, " End of Selections."), c.walkGoesOn) << c.afterFailure;
  }
}

TEST(EditEvents, SilenceAtTheConfirmationLogsOffAndLosesTheEdit) {
  EditFixture t({postedBy("JANE DOE", "Harbor Lights")});
  const std::string before = t.file();
  t.keys({"e", "1\r", "Changed\r"});
  EXPECT_EQ(t.edit(), 0);
  EXPECT_EQ(t.file(), before);
  EXPECT_EQ(t.activityLines(), std::vector<std::string>{"      + Logged off for inactivity."});
}

// Each line's field step on a fresh event: the keys after "Edit which line?" and what the stored
// record then differs in.
TEST(EditEvents, EachLineStoresItsFieldAndOnlyThat) {
  const EventRecord original = postedBy("JANE DOE", "Harbor Lights");
  struct Case {
    std::vector<std::string> keys;
    std::function<void(EventRecord&)> change;
  } cases[] = {
      // The line number: digits with blanks around them; a fraction or a letter is asked again.
      {{"07\r", "Say \"ahoy\" at the pier\r"},
       [](EventRecord& r) { r.description = "Say 'ahoy' at the pier"; }},
      {{" 3\r", "24\r", "18\r", "45\r"},
       [](EventRecord& r) { r.startTime = base::timeSerial(18, 45, 0); }},
      {{"3.5\r", "x\r", "0\r", "8\r", "6\r", "555-0199\r"},
       [](EventRecord& r) { r.contactPhone = "555-0199"; }},
      // No abort in editing; a blank contact is asked again, a blank telephone is "N/A", and an
      // empty description is taken.
      {{"1\r", "/QUIT\r"}, [](EventRecord& r) { r.eventName = "/QUIT"; }},
      {{"5\r", "  \r", "/q Pat\r"}, [](EventRecord& r) { r.contactName = "/q Pat"; }},
      {{"6\r", "\r"}, [](EventRecord& r) { r.contactPhone = "N/A"; }},
      {{"7\r", "\r"}, [](EventRecord& r) { r.description = ""; }},
      {{"2\r", "2\r", "30\r", "2028\r", "3\r"},
       [](EventRecord& r) {
         r.startDate = base::dateSerial(2028, 3, 1);  // 30 February 2028
         r.endDate = r.startDate + 3;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    EditFixture t({original});
    std::vector<std::string> keys = {"e"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.insert(keys.end(), {"y", "n", "\r"});
    t.keys(keys);
    EXPECT_EQ(t.edit(), std::nullopt);
    EXPECT_EQ(t.f.line.unreadBytes(), 0u);
    EventRecord want = app::events::decodeRecord(app::events::encodeRecord(original));
    want.recordNumber = 1;
    c.change(want);
    EXPECT_EQ(testing_support::escaped(t.record(1)),
              testing_support::escaped(app::events::encodeRecord(want)));
  }
}

TEST(LineChoice, NamesALineOnlyForAWholeNumberFromOneToSeven) {
  struct Case {
    const char* answer;
    std::optional<int> line;
  } cases[] = {{"07", 7},
               {" 3", 3},
               {"1 ", 1},
               {"3.", std::nullopt},
               {"3.5", std::nullopt},
               {"x", std::nullopt},
               {"", std::nullopt},
               {"0", std::nullopt},
               {"8", std::nullopt},
               {"-1", std::nullopt},
               {"+2", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(app::editing::chosenLine(c.answer), c.line) << c.answer;
}

TEST(EditEvents, ADateMovedIntoThePastIsPurgedByTheNextDaysMaintenance) {
  struct Case {
    const char* days;
    bool purged;
  } cases[] = {{"1", true}, {"3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EditFixture t({postedBy("JANE DOE", "Harbor Lights"), postedBy("SAM SYSOP", "Sysop supper")});
    const std::string check = t.f.home.file("TIDWEL.CHK");
    app::maintenance::dailyCheck(t.call.paths, t.call.activityLog,
                                 {.checkFile = check, .now = {2026, 12, 22, 9, 0, 0, 0}});
    t.keys(
        {"e", "2\r", "12\r", "21\r", "2026\r", std::string(c.days) + "\r", "y", "n", "\r", "\r"});
    EXPECT_EQ(t.edit(), std::nullopt);
    EXPECT_TRUE(t.shown(4, "2. Event Date : December 21, 2026"));
    const EventRecord edited = app::events::readRecord(t.call.paths, 1);
    EXPECT_EQ(edited.startDate, base::dateSerial(2026, 12, 21));
    EXPECT_EQ(edited.endDate, edited.startDate + std::stoi(c.days));

    const auto result = app::maintenance::dailyCheck(
        t.call.paths, t.call.activityLog, {.checkFile = check, .now = {2026, 12, 23, 9, 0, 0, 0}});
    EXPECT_TRUE(result.maintenanceRan);
    const std::vector<EventRecord> left = app::events::readAllRecords(t.call.paths);
    ASSERT_EQ(left.size(), c.purged ? 1u : 2u);
    EXPECT_EQ(left.back().eventName.substr(0, 13), "Sysop supper ");
  }
}

// A local keyboard that stands for another node: once the console shows the confirmation
// question, it runs its action in a process of its own.
class OtherNode : public door::Keyboard {
 public:
  OtherNode(std::function<std::string()> row21, std::function<int()> action)
      : row21_(std::move(row21)), action_(std::move(action)) {}
  std::string poll() override {
    if (!ran_ && row21_().find("Is this correct?") != std::string::npos) {
      ran_ = true;
      status = calendar_testing::reap(calendar_testing::spawn(action_));
    }
    return {};
  }
  void flush() override {}
  int status = -2;

 private:
  std::function<std::string()> row21_;
  std::function<int()> action_;
  bool ran_ = false;
};

TEST(EditEvents, AnotherNodesPackDuringTheEditMovesOrRemovesTheEvent) {
  struct Case {
    const char* what;
    int killed;  // the record the other node kills before it packs
  } cases[] = {{"an earlier event killed", 1}, {"the edited event killed", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture t({postedBy("SAM SYSOP", "Sysop supper"), postedBy("SAM SYSOP", "Boat show"),
                   postedBy("JANE DOE", "Harbor Lights")});
    const std::string before = t.file();
    const app::events::EventsPaths paths = t.call.paths;
    OtherNode other([&] { return t.f.consoleRow(21); },
                    [paths, killed = c.killed] {
                      app::events::markKilled(paths, killed);
                      app::events::packEvents(paths);
                      return 0;
                    });
    t.f.d.platform.keyboard.borrow(other);
    t.keys({"e", "1\r", "Harbor Lights Parade\r", "y", "n", "\r", "\r"});
    EXPECT_EQ(t.edit(), std::nullopt);
    EXPECT_EQ(other.status, 0);

    const std::string after = t.file();
    ASSERT_EQ(after.size(), 2u * 512);
    if (c.killed == 1) {
      EventRecord want = app::events::decodeRecord(before.substr(1024, 512));
      want.eventName = "Harbor Lights Parade";
      EXPECT_EQ(after.substr(0, 512), before.substr(512, 512));
      EXPECT_EQ(testing_support::escaped(after.substr(512)),
                testing_support::escaped(app::events::encodeRecord(want)));
      EXPECT_EQ(t.activityLines(),
                std::vector<std::string>{"      > Edited: " + pad("Harbor Lights Parade", 30) +
                                         "     Record :  2 "});
      EXPECT_TRUE(t.shown(3, kAdQuestion));
    } else {
      EXPECT_EQ(after, before.substr(0, 1024));
      EXPECT_TRUE(t.shown(21, std::string(app::events::kEventGoneLine)));
      EXPECT_EQ(t.activityLines(), std::vector<std::string>{});
      EXPECT_FALSE(t.shown(3, kAdQuestion));  // no ad for an event that is gone
    }
  }
}

}  // namespace
