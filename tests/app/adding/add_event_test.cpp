// The add command through the door on fakes: the fields and their checks, the record as stored,
// the activity and add logs, the abort, the date refusal, the ad offer and the time-outs.
#include "app/adding/add_event.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/adding/event_fields.h"
#include "app/ads/ad_file_name.h"
#include "app/call/calendar_call.h"
#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "base/dates.h"
#include "base/files.h"
#include "door/console/keyboard.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/door_fixture.h"

namespace {

using app::events::EventRecord;

// The caller's screen, rows 1 to 23.
using Screen = std::array<std::string, 24>;

// A local keyboard that never has a key but looks at the console each time read input polls
// it, and keeps the screen as it stood when a watched text first appeared on it.
class ScreenWatch : public door::Keyboard {
 public:
  explicit ScreenWatch(std::function<std::string(int)> row) : row_(std::move(row)) {}
  std::string poll() override {
    for (const std::string& text : watched_) {
      if (seen_.count(text)) continue;
      Screen screen;
      bool found = false;
      for (int r = 1; r <= 23; ++r) {
        screen[r] = row_(r);
        found = found || screen[r].find(text) != std::string::npos;
      }
      if (!found) continue;
      seen_[text] = screen;
      if (auto hook = hooks_.find(text); hook != hooks_.end()) hook->second();
    }
    return {};
  }
  void flush() override {}
  void watch(std::string text) { watched_.push_back(std::move(text)); }
  // Watches the text and runs `hook` once when it first appears.
  void onShow(const std::string& text, std::function<void()> hook) {
    hooks_[text] = std::move(hook);
    watch(text);
  }
  bool saw(const std::string& text) const { return seen_.count(text) != 0; }
  // The screen when the text first appeared; empty rows when it never did.
  Screen when(const std::string& text) const {
    auto it = seen_.find(text);
    return it == seen_.end() ? Screen{} : it->second;
  }

 private:
  std::function<std::string(int)> row_;
  std::vector<std::string> watched_;
  std::map<std::string, Screen> seen_;
  std::map<std::string, std::function<void()>> hooks_;
};

// A caller at the door on 22 December 2026 at noon, in a program directory with USERS, AFILES
// and this node's activity log.
struct AddFixture : testing_support::DoorFixture {
  app::CalendarCall call{d};
  ScreenWatch screens{[this](int r) { return consoleRow(r); }};

  AddFixture() {
    std::filesystem::create_directories(home.file("USERS"));
    std::filesystem::create_directories(home.file("AFILES"));
    call.paths = app::events::eventsPaths(home.path());
    call.workDirectory = home.path();
    call.activityLog.file = std::make_unique<base::files::AppendFile>(home.file("ACTIVITY.001"));
    d.caller.userRecordNumber = 42;
    d.st.highAsciiAllowed = true;
    d.platform.keyboard.borrow(screens);
  }

  // Runs the add command: the exit code when the call ended, nothing when it returned.
  std::optional<int> add() {
    try {
      app::adding::addEvent(call);
    } catch (const door::EndProgram& e) {
      return e.exitCode;
    }
    return std::nullopt;
  }
  std::string activity() const { return home.read("ACTIVITY.001"); }
  bool exists(const std::string& name) const { return base::files::exists(home.file(name)); }
  int32_t records() { return app::events::countRecords(call.paths); }
};

std::string pad(const std::string& s, size_t width) {
  std::string out = s;
  out.resize(width, ' ');
  return out;
}

// Keys for the fields before the date, each ended by Enter.
std::string fieldKeys(const std::vector<std::string>& answers) {
  std::string keys;
  for (const std::string& a : answers) keys += a + "\r";
  return keys;
}

TEST(AddEvent, StoresAThreeDayEventWithItsTimeAndLogsIt) {
  AddFixture f;
  EventRecord older = calendar_testing::event("Older one", 2027, 1, 5);
  app::events::appendRecord(f.call.paths, older);
  app::events::appendRecord(f.call.paths, older);
  f.screens.watch("Press (ENTER) to Continue");
  // A blank name and a blank description are asked again; contact and telephone left empty.
  f.line.type(fieldKeys({"   ", "Harbor Lights Festival", "", "", "12", "24", "2026", "3", "18",
                         "30", "Town Dock", "", "Bring a \"lantern\" and a friend", ""}) +
              "n");
  EXPECT_EQ(f.add(), std::nullopt);
  EXPECT_EQ(f.line.unreadBytes(), 0u);
  EXPECT_TRUE(f.call.eventsChanged);

  ASSERT_EQ(f.records(), 3);
  const std::string stored = base::files::readAt(f.call.paths.eventsFile, 2 * 512, 512);
  const EventRecord got = app::events::decodeRecord(stored);
  ASSERT_EQ(got.adFileName.size(), 8u);
  for (char c : got.adFileName) EXPECT_TRUE(c >= 'A' && c <= 'Z') << got.adFileName;

  EventRecord want;
  want.recordNumber = 3;
  want.postedBy = "JANE DOE";
  want.posterUserNumber = 42;
  want.datePosted = base::dateSerial(2026, 12, 22);
  want.contactName = "JANE DOE";
  want.eventName = "Harbor Lights Festival";
  want.startDate = base::dateSerial(2026, 12, 24);
  want.startTime = base::timeSerial(18, 30, 0);
  want.location = "Town Dock";
  want.description = "Bring a 'lantern' and a friend";
  want.adFileName = got.adFileName;
  want.endDate = base::dateSerial(2026, 12, 27);
  want.contactPhone = "N/A";
  EXPECT_EQ(testing_support::escaped(stored),
            testing_support::escaped(app::events::encodeRecord(want)));
  EXPECT_NE(stored.find("N/A" + std::string(12, ' ')), std::string::npos);
  EXPECT_EQ(stored.find('"'), std::string::npos);

  EXPECT_EQ(f.activity(),
            "      * Added : " + pad("Harbor Lights Festival", 30) + "       Record :  3 \r\n");
  EXPECT_EQ(f.home.read("TIDWEL.LOG"),
            "NAME : " + pad("JANE DOE", 26) + std::string(17, ' ') + "NODE :   1\r\n" +
                "DATE/TIME : " + pad("December 22, 2026 -=- 12:00 PM", 35) + "\r\n" +
                "ADD EVENT : " + pad("Harbor Lights Festival", 30) + "        RECORD   3\r\n" +
                "<<<" + std::string(55, '\xC4') + ">>>\r\n");

  // The summary column as it stood at the pause after saving.
  const Screen s = f.screens.when("Press (ENTER) to Continue");
  EXPECT_NE(s[1].find("Tidewell Calendar v2.2"), std::string::npos) << s[1];
  EXPECT_EQ(s[4], "Event name       : Harbor Lights Festival");
  EXPECT_EQ(s[5], "Who to Contact   : JANE DOE");
  EXPECT_EQ(s[6], "Contact Telephone: N/A");
  EXPECT_EQ(s[7], "When             : December 24, 2026");
  EXPECT_EQ(s[8], "Where            : Town Dock");
  EXPECT_EQ(s[9], "Description      :");
  EXPECT_EQ(s[10], "Bring a 'lantern' and a friend");
  for (int r : {13, 15, 16, 17, 18, 20, 21}) EXPECT_EQ(s[r], "") << r;
  // The notice bar keeps to its row.
  EXPECT_NE(s[22].find("Add your own events from the doors menu. -=- Past events"),
            std::string::npos)
      << s[22];
}

// A description longer than a row is shown in the summary broken between words, each row
// within the screen's width and every word whole, in the order typed.
TEST(AddEvent, TheSummaryWrapsTheDescriptionByWords) {
  struct Case {
    const char* name;
    std::string description;
  } cases[] = {
      // "A " first puts a word across column 80 (and 160, 240) if rows were cut by width.
      {"words across the edge",
       [] {
         std::string t = "A";
         while (t.size() < 300) t += " harbour";
         return t;
       }()},
      {"one long word among short ones", "Tide " + std::string(60, 'w') + " pools at the " +
                                             std::string(40, 'x') + " end of the pier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddFixture f;
    f.screens.watch("Press (ENTER) to Continue");
    f.line.type(fieldKeys({"Tide pools", "", "", "12", "24", "2026", "1", "0", "0", "Dock",
                           c.description, ""}) +
                "n");
    EXPECT_EQ(f.add(), std::nullopt);
    ASSERT_EQ(f.records(), 1);
    const Screen s = f.screens.when("Press (ENTER) to Continue");
    std::string shown;
    int rows = 0;
    for (int r = 10; r <= 14 && !s[r].empty(); ++r, ++rows) {
      EXPECT_LE(s[r].size(), 79u) << r;
      EXPECT_NE(s[r].front(), ' ') << r;
      shown += (shown.empty() ? "" : " ") + s[r];
    }
    EXPECT_GT(rows, 1);
    EXPECT_EQ(shown, c.description);  // every word whole, none left out
    EXPECT_EQ(s[15], "");
  }
}

TEST(AddEvent, CursorAndFunctionKeysInTheNameAreKeysNotText) {
  AddFixture f;
  f.screens.watch("Press (ENTER) to Continue");
  // "Tide", Left, Right, Up, Delete, F1, " pool": Left goes back over the "e", the others do
  // nothing.
  const std::string name = "Tide\x1b[D\x1b[C\x1b[A\x1b[3~\x1bOP pool";
  f.line.type(fieldKeys({name, "", "", "12", "24", "2026", "1", "0", "0", "Dock", "Lanterns", ""}) +
              "n");
  EXPECT_EQ(f.add(), std::nullopt);
  ASSERT_EQ(f.records(), 1);
  const EventRecord got =
      app::events::decodeRecord(base::files::readAt(f.call.paths.eventsFile, 0, 512));
  EXPECT_EQ(got.eventName, pad("Tid pool", 30));
  EXPECT_EQ(f.screens.when("Press (ENTER) to Continue")[4], "Event name       : Tid pool");
}

TEST(AddEvent, TheSummaryShowsBracesAndTildesAsTyped) {
  AddFixture f;
  f.screens.watch("Press (ENTER) to Continue");
  f.line.type(fieldKeys({"Rock {and} Roll", "Sam `Q` Lee", "555-{0100}", "12", "24", "2026", "1",
                         "0", "0", "Dock ~7~", "Bring ^two^ chairs", ""}) +
              "n");
  EXPECT_EQ(f.add(), std::nullopt);
  const Screen s = f.screens.when("Press (ENTER) to Continue");
  EXPECT_EQ(s[4], "Event name       : Rock {and} Roll");
  EXPECT_EQ(s[5], "Who to Contact   : Sam `Q` Lee");
  EXPECT_EQ(s[6], "Contact Telephone: 555-{0100}");
  EXPECT_EQ(s[8], "Where            : Dock ~7~");
  EXPECT_EQ(s[10], "Bring ^two^ chairs");
}

TEST(AddEvent, SlashQInATextFieldAbandonsTheEventWithNothingWritten) {
  const std::vector<std::string> beforeDate = {"Harbor Lights", "Sam", "555-0100"};
  const std::vector<std::string> date = {"12", "24", "2026", "1", "0", "0"};
  struct Case {
    const char* what;
    std::vector<std::string> answers;
  } cases[] = {
      {"name", {"/QUIT"}},
      {"contact", {"Harbor Lights", "sam /q"}},
      {"telephone", {"Harbor Lights", "Sam", "/quit"}},
      {"location", {}},
      {"description", {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.answers.empty()) {
      c.answers = beforeDate;
      c.answers.insert(c.answers.end(), date.begin(), date.end());
      c.answers.push_back(std::string(c.what) == "location" ? "/q" : "Dock");
      if (std::string(c.what) == "description") c.answers.push_back("Lanterns x/Qy");
    }
    AddFixture f;
    f.line.type(fieldKeys(c.answers) + "\r");  // an Enter left over, never asked for
    EXPECT_EQ(f.add(), std::nullopt);
    EXPECT_EQ(f.line.unreadBytes(), 1u);
    EXPECT_EQ(f.records(), 0);
    EXPECT_EQ(f.activity(), "");
    EXPECT_FALSE(f.exists("TIDWEL.LOG"));
    EXPECT_FALSE(f.call.eventsChanged);
  }
}

TEST(AddEvent, TodaysDateIsRefusedWithBothDatesAndTheDateAskedAgain) {
  AddFixture f;
  f.screens.watch("Today's date:");
  f.line.type(fieldKeys({"Harbor Lights", "", "", "12", "22", "2026", "1"}));
  // The refusal flushes what was typed ahead: the rest arrives after it.
  f.line.type("\r", 1000);
  f.line.type(fieldKeys({"12", "23", "2026", "1", "0", "0", "Dock", "Lanterns", ""}) + "n", 2000);
  EXPECT_EQ(f.add(), std::nullopt);
  const Screen s = f.screens.when("Today's date:");
  EXPECT_EQ(s[14], "You entered: December 22, 2026   Today's date: December 22, 2026");
  EXPECT_EQ(s[15], "Event start date must be later than today's date.");
  ASSERT_EQ(f.records(), 1);
  const EventRecord r = app::events::readRecord(f.call.paths, 1);
  EXPECT_EQ(r.startDate, base::dateSerial(2026, 12, 23));  // tomorrow is accepted
  EXPECT_EQ(r.endDate, r.startDate + 1);
  EXPECT_EQ(r.startTime, 0);
}

TEST(AddEvent, AbortAtTheDescriptionLeavesTheScreenItDrew) {
  AddFixture f;
  f.line.type(fieldKeys(
      {"Harbor Lights", "Sam Sysop", "555-0100", "2", "30", "2027", "2", "9", "5", "Dock", "/q"}));
  EXPECT_EQ(f.add(), std::nullopt);
  EXPECT_EQ(f.consoleRow(5), "Who to Contact   : Sam Sysop");
  EXPECT_EQ(f.consoleRow(6), "Contact Telephone: 555-0100");
  EXPECT_EQ(f.consoleRow(7), "When             : March 2, 2027");  // 30 February
  EXPECT_NE(f.consoleRow(20).find("Enter \"/QUIT\" to abort and return to Main Menu."),
            std::string::npos);
  EXPECT_EQ(f.records(), 0);
}

TEST(AddEvent, ATimeOutLogsTheCallerOffAndSavesNothing) {
  AddFixture f;
  f.line.type(fieldKeys({"Harbor Lights", "", "", "12", "24", "2026", "1", "0", "0"}));
  EXPECT_EQ(f.add(), 0);  // nothing typed at the location for 90 seconds
  EXPECT_EQ(f.activity(), "      + Logged off for inactivity.\r\n");
  EXPECT_EQ(f.records(), 0);
  EXPECT_FALSE(f.exists("CHANGE.FIL"));
}

TEST(AddEvent, MinusOneTypedInTimeIsAnAnswerNotATimeOut) {
  AddFixture f;
  f.line.type(
      fieldKeys({"-1", "", "", "12", "-1", "24", "2026", "1", "-1", "0", "0", "-1", "-1", ""}) +
      "n");
  EXPECT_EQ(f.add(), std::nullopt);
  EXPECT_EQ(f.line.unreadBytes(), 0u);
  ASSERT_EQ(f.records(), 1);
  const EventRecord r = app::events::readRecord(f.call.paths, 1);
  EXPECT_EQ(r.eventName.substr(0, 3), "-1 ");
  EXPECT_EQ(r.location.substr(0, 3), "-1 ");
  EXPECT_EQ(r.description.substr(0, 3), "-1 ");
  EXPECT_EQ(r.startDate, base::dateSerial(2026, 12, 24));
}

TEST(AddEvent, YesToTheAdOfferWithTransfersOffEndsTheUploadQuietly) {
  AddFixture f;
  f.screens.watch("Upload an ANSI Ad");
  f.line.type(fieldKeys({"Harbor Lights", "", "", "12", "24", "2026", "1", "0", "0", "Dock",
                         "Lanterns", ""}) +
              "y");
  EXPECT_EQ(f.add(), std::nullopt);
  EXPECT_EQ(f.line.unreadBytes(), 0u);
  EXPECT_EQ(f.screens.when("Upload an ANSI Ad")[3], "Would you like to Upload an ANSI Ad? (y/N)");
  EXPECT_EQ(f.records(), 1);
  EXPECT_EQ(f.activity().find("Uploaded"), std::string::npos);
}

// The date step alone, fed one answer per field.
TEST(EventFields, DateFieldsTakeTheNearestWholeNumberInRangeAndAskAgainOtherwise) {
  struct Case {
    const char* keys;
    int year, month, day, days;
  } cases[] = {
      // Not numbers, out of range, "/q" and "-1" count as asked again; 2 characters at most.
      {"ab\r0x\r-0\r13\r/q\r-1\r 3\r5\r2027\r7\r", 2027, 3, 5, 7},
      {"3.5\r.9\r2027\r1\r", 2027, 3, 1, 1},  // "3.5" is cut to "3."; ".9" is 1
      {"2\r30\r2027\r1\r", 2027, 2, 30, 1},   // carried into March
      {"1\r32\r0\r31\r2029\r27\r2e3\r2028\r0\r-5\r99\r", 2028, 1, 31, 99},
      {"12\r2.5\r2026\r1\r", 2026, 12, 2, 1},  // 2 December is past: refused, then tomorrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AddFixture f;
    f.line.type(c.keys);
    if (c.year == 2026) {
      f.line.type("\r", 1000);
      f.line.type("12\r23\r2026\r1\r", 2000);
    }
    const app::adding::EventDays got = app::adding::askEventDays(f.call);
    EXPECT_EQ(f.line.unreadBytes(), 0u);
    const double start =
        c.year == 2026 ? base::dateSerial(2026, 12, 23) : base::dateSerial(c.year, c.month, c.day);
    EXPECT_EQ(got.startDate, start);
    EXPECT_EQ(got.endDate, start + c.days);
  }
}

TEST(EventFields, StartTimeTakesHourAndMinuteIn24HourForm) {
  struct Case {
    const char* keys;
    int hour, minute;
  } cases[] = {
      {"24\r23\r60\r59\r", 23, 59},
      {"/q\r-1\r5\r", 0, 5},  // "/q" counts as 0, which is an hour; "-1" is asked again
      {".6\r.5\r", 1, 0},     // halves go to the even number
      {"ab\r0x10\r", 0, 0},   // "0x" is 0; the field holds two characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AddFixture f;
    f.line.type(c.keys);
    EXPECT_EQ(app::adding::askStartTime(f.call), base::timeSerial(c.hour, c.minute, 0));
    EXPECT_EQ(f.line.unreadBytes(), 0u);
    EXPECT_EQ(f.consoleRow(13), "");
    EXPECT_EQ(f.consoleRow(15), "");
  }
}

TEST(EventFields, DescriptionRunsOverRowsAndIsStoredCutWithApostrophes) {
  AddFixture f;
  std::string typed;
  while (typed.size() < 340) typed += "say \"ahoy\" ";
  f.line.type(typed + "\r");
  const std::optional<std::string> got = app::adding::askDescription(f.call);
  ASSERT_TRUE(got);
  std::string want = typed.substr(0, 320);
  for (char& c : want)
    if (c == '"') c = '\'';
  EXPECT_EQ(*got, want);
  for (int r = 15; r <= 21; ++r) EXPECT_EQ(f.consoleRow(r), "") << r;
}

// A full events file (as many records as a record number can count) is told to the caller:
// before a word is typed when it is full already, and after the fields when another node
// filled it meanwhile. The call goes on; nothing is written.
TEST(AddEvent, AFullCalendarIsToldAndTheCallGoesOn) {
  for (const bool fullBefore : {true, false}) {
    SCOPED_TRACE(fullBefore);
    AddFixture f;
    const int64_t fullSize = int64_t{app::events::kMostRecords} * 512;
    auto fill = [&] {
      base::files::writeAt(f.call.paths.eventsFile, fullSize - 1, std::string(1, '\0'));
    };
    if (fullBefore) fill();
    f.screens.watch("Sorry, the calendar is full: no more events can be added.");
    f.screens.watch("Event Month");
    if (!fullBefore) f.screens.onShow("Event Description", fill);
    f.line.type(fieldKeys({"Harbor Lights Festival", "", "", "12", "24", "2026", "3", "18", "30",
                           "Town Dock", "Lanterns", ""}) +
                "\r");
    EXPECT_EQ(f.add(), std::nullopt);  // no error, no end of the call
    EXPECT_TRUE(f.screens.saw("Sorry, the calendar is full: no more events can be added."));
    EXPECT_EQ(f.screens.saw("Event Month"), !fullBefore);
    EXPECT_FALSE(f.call.eventsChanged);
    EXPECT_EQ(base::files::size(f.call.paths.eventsFile), fullSize);
    EXPECT_EQ(f.activity().find("* Added"), std::string::npos);
    EXPECT_FALSE(f.exists("PRTICO.ERR"));
  }
}

// A full disk at the append (the file-size limit refuses the new record's bytes, in a child
// process): nothing is half-added, the caller reads why, and the call ends as a normal one.
TEST(AddEvent, AFullDiskIsToldAndTheCallEndsWithNothingHalfAdded) {
  AddFixture f;
  for (int i = 1; i <= 2; ++i) {
    app::events::EventRecord old = calendar_testing::event("Old " + std::to_string(i), 2027, 3, i);
    app::events::appendRecord(f.call.paths, old);
  }
  const int64_t before = base::files::size(f.call.paths.eventsFile);
  f.line.type(fieldKeys({"Harbor Lights Festival", "", "", "12", "24", "2026", "3", "18", "30",
                         "Town Dock", "Lanterns", ""}) +
              "\r");
  const pid_t child = calendar_testing::spawn([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(before + 100);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    const std::optional<int> code = f.add();
    limit.rlim_cur = unlimited;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    f.home.write("sent", f.line.sent);
    return code.value_or(91);
  });
  ASSERT_EQ(calendar_testing::reap(child), 0);
  const std::string sent = f.home.read("sent");
  EXPECT_NE(sent.find("Sorry, the calendar could not be saved: the disk is full."),
            std::string::npos);
  EXPECT_EQ(base::files::size(f.call.paths.eventsFile), before);
  EXPECT_NE(f.activity().find("! The new event could not be added, error 61 (Disk Full)"),
            std::string::npos)
      << f.activity();
  EXPECT_EQ(f.activity().find("* Added"), std::string::npos);
}

TEST(AdFileName, IsDrawnAgainWhileTheAdsDirectoryHoldsThatName) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    AddFixture f;
    std::mt19937 random(7);
    std::mt19937 same(7);
    const std::string first = app::adding::chooseAdFileName(f.call.paths, same);
    f.home.write("AFILES/" + first, empty ? "" : "\x1b[2J ad");
    const std::string got = app::adding::chooseAdFileName(f.call.paths, random);
    EXPECT_NE(got, first);  // even an empty file keeps its name
    EXPECT_TRUE(f.exists("AFILES/" + first));
    EXPECT_EQ(got.size(), 8u);
  }
}

}  // namespace
