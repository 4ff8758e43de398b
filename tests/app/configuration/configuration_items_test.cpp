// The calendar's configuration items: free-format reading, the BBS kinds that read two more
// items, the security levels as numbers, the messages for what is missing or wrong, the local
// run's lines and the RIP bulletin's path.
#include "app/configuration/configuration_items.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "tests/support/temp_dir.h"

namespace {

using app::defaultItem;
using app::ItemsReading;
using app::readCalendarItems;

// The sample configuration's calendar lines (items 1 to 13, one per line).
std::vector<std::string> sampleLines() {
  // Because each line holds one item, item n sits at index n - 1. The tests below rely on this
  // when they overwrite lines[1] (item 2, the access level) or lines[6] (item 7, the BBS kind), so
  // an item added or packed here would shift them all.
  return {"0",
          "0",
          "20",
          "NONE",
          "BULLETIN\\EVENTS.ANS",
          "BULLETIN\\EVENTS.ASC",
          "OTHER",
          "ACTIVITY",
          "Y",
          "BULLETIN\\EVENTS.TXT",
          "SCREENS\\EVTHEAD.TXT",
          "\"Coming events on Harbor Light BBS\"",
          "\"Post your own events with Tidewell Calendar!\""};
}

// The DoorError text of reading `lines`, or "" when they read.
std::string failureOf(const std::vector<std::string>& lines, int* number = nullptr) {
  try {
    readCalendarItems(lines, 5);
  } catch (const base::DoorError& e) {
    // The number is stored only when a DoorError is caught, so a caller's starting value survives
    // a successful reading.
    if (number) *number = e.number();
    return e.what();
  }
  // Only a DoorError becomes text. An exception of another type passes through and fails the test,
  // so "" means that the reading finished.
  return "";
}

TEST(ConfigurationItems, ItemsOfALine) {
  struct Case {
    const char* line;
    std::vector<std::string> items;
  } cases[] = {
      {"   BULLETIN\\EVENTS.ANS   ", {"BULLETIN\\EVENTS.ANS"}},
      {"", {""}},
      {"20,NONE", {"20", "NONE"}},
      {"a,", {"a", ""}},
      {"  \"  Coming, events \"  junk , next", {"  Coming, events ", "next"}},
      {"\"no closing quote, at all", {"no closing quote, at all"}},
      {"\"\"", {""}},
  };
  // Blanks around an unquoted item go, while those inside quotes stay, as does a quoted comma.
  // Text between a closing quote and the next comma is dropped, and a quote left open runs to the
  // end of the line. An empty line still yields one empty item, so it takes up a place in the
  // numbering.
  for (const Case& c : cases) EXPECT_EQ(app::itemsOfLine(c.line), c.items) << c.line;
}

TEST(ConfigurationItems, SampleLinesFillEverySetting) {
  const ItemsReading r = readCalendarItems(sampleLines(), 5);
  EXPECT_EQ(r.settings.accessSecurityLevel, 0);
  EXPECT_EQ(r.settings.editSecurityLevel, 20);
  EXPECT_EQ(r.settings.ripOption, "NONE");
  EXPECT_EQ(r.settings.ansiBulletinFile, "BULLETIN\\EVENTS.ANS");
  EXPECT_EQ(r.settings.activityLogDirectory, "ACTIVITY");
  EXPECT_EQ(r.settings.eventsListHeaderFile, "SCREENS\\EVTHEAD.TXT");
  EXPECT_EQ(r.settings.asciiBulletinFirstLine, "Coming events on Harbor Light BBS");
  EXPECT_EQ(r.settings.bulletinLastLine, "Post your own events with Tidewell Calendar!");
  // Zero left over shows that kind OTHER uses all thirteen items.
  EXPECT_EQ(r.extraItems, 0u);

  // The same items several to a line read alike.
  const ItemsReading packed = readCalendarItems(
      {"0, 0, 20", "NONE,BULLETIN\\EVENTS.ANS,BULLETIN\\EVENTS.ASC,OTHER,ACTIVITY",
       "Y,BULLETIN\\EVENTS.TXT,SCREENS\\EVTHEAD.TXT",
       "\"Coming events on Harbor Light BBS\",\"Post your own events with Tidewell Calendar!\""},
      5);
  EXPECT_EQ(packed.settings.bulletinLastLine, r.settings.bulletinLastLine);
  EXPECT_EQ(packed.settings.editSecurityLevel, 20);
}

// Kinds WC and PCB, in either case, stop after item 11, which leaves items 12 and 13 of the sample
// as extras. The whole word must match: PCBX is treated like OTHER.
TEST(ConfigurationItems, OnlyOtherBbsKindsReadTheLastTwoItems) {
  struct Case {
    const char* bbsType;
    size_t extra;  // of the 13 items given
  } cases[] = {{"WC", 2}, {"Wc", 2}, {"pcb", 2}, {"PCB", 2}, {"OTHER", 0}, {"", 0}, {"PCBX", 0}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = sampleLines();
    lines[6] = c.bbsType;
    const ItemsReading r = readCalendarItems(lines, 5);
    EXPECT_EQ(r.extraItems, c.extra) << c.bbsType;
    // Item 13 fills bulletinLastLine, so the setting is empty exactly when the two items were left
    // unread.
    EXPECT_EQ(r.settings.bulletinLastLine.empty(), c.extra == 2) << c.bbsType;
  }
  // A Wildcat! board needs only 11 items.
  std::vector<std::string> wildcat = sampleLines();
  wildcat[6] = "WC";
  // Cutting to 11 lines removes items 12 and 13. Under OTHER the same lines would fail with item
  // 12 missing.
  wildcat.resize(11);
  EXPECT_EQ(failureOf(wildcat), "");
}

TEST(ConfigurationItems, AMissingItemIsNamed) {
  struct Case {
    size_t lines;
    const char* message;
  } cases[] = {
      {0,
       "configuration item 1 (the reserved item) is missing: the configuration file ends "
       "before line 5"},
      {7,
       "configuration item 8 (activityLogDirectory) is missing: the configuration file ends "
       "before line 12"},
      {12,
       "configuration item 13 (bulletinLastLine) is missing: the configuration file ends "
       "before line 17"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = sampleLines();
    lines.resize(c.lines);
    int number = 0;
    EXPECT_EQ(failureOf(lines, &number), c.message);
    // Starting from 0 makes sure the code seen here came from the exception, since a reading that
    // succeeds would leave it at 0.
    EXPECT_EQ(number, base::kInputPastEnd);
  }
}

// A fraction is rounded (3.5 gives 4) and an exponent is accepted, but hexadecimal is not. A blank
// does not separate items, so "20 30" is one wrong item. 3000000000 is a number but exceeds the
// int32_t maximum of 2147483647, hence its different message.
TEST(ConfigurationItems, SecurityLevelsAreWholeNumbersOrNamedAsWrong) {
  struct Case {
    const char* text;
    int32_t level;  // when it reads
    const char* failure;
  } cases[] = {
      {"20", 20, nullptr},
      {"  3", 3, nullptr},
      {"-0", 0, nullptr},
      {"3.5", 4, nullptr},
      {"1e9", 1000000000, nullptr},
      {"\"25\"", 25, nullptr},
      {"-5", -5, nullptr},
      {"0x10", 0, "configuration item 2 (accessSecurityLevel) on line 6 is not a number: \"0x10\""},
      {"abc", 0, "configuration item 2 (accessSecurityLevel) on line 6 is not a number: \"abc\""},
      {"", 0, "configuration item 2 (accessSecurityLevel) on line 6 is not a number: \"\""},
      {"20 30", 0,
       "configuration item 2 (accessSecurityLevel) on line 6 is not a number: \"20 30\""},
      {"3000000000", 0,
       "configuration item 2 (accessSecurityLevel) on line 6 is out of range: \"3000000000\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = sampleLines();
    lines[1] = c.text;
    if (c.failure) {
      EXPECT_EQ(failureOf(lines), c.failure) << c.text;
    } else {
      EXPECT_EQ(readCalendarItems(lines, 5).settings.accessSecurityLevel, c.level) << c.text;
    }
  }
}

TEST(ConfigurationItems, LocalRunReadsTheBbsNameAndTheLinesAfterTheFrameworksOwn) {
  testing_support::TempDir dir;
  std::string cfg = "DOOR.SYS\r\n  Harbor Light BBS \r\nMorgan\r\nTidewater\r\n";
  for (const std::string& l : sampleLines()) cfg += l + "\r\n";
  dir.write("TIDWEL.CFG", cfg);
  app::LocalConfiguration c = app::readLocalConfiguration(dir.file("TIDWEL.CFG"));
  // The lines come back unsplit, with the quotes of items 12 and 13 still on them; taking them
  // apart is left to readCalendarItems.
  EXPECT_EQ(c.calendarLines, sampleLines());
  EXPECT_EQ(c.firstLineNumber, 5u);
  EXPECT_EQ(c.bbsName, "Harbor Light BBS");

  // GTUSER.BBS's port and node lines belong to the framework too.
  dir.write("GT.CFG", "C:\\GT\\GTUSER.BBS\r\nBBS\r\nA\r\nB\r\n1\r\n2\r\n0\r\n");
  c = app::readLocalConfiguration(dir.file("GT.CFG"));
  EXPECT_EQ(c.calendarLines, std::vector<std::string>{"0"});
  EXPECT_EQ(c.firstLineNumber, 7u);

  // A file that ends early is no error here: the name and the calendar lines are just empty. Only
  // a file that cannot be found throws.
  dir.write("ONE.CFG", "DOOR.SYS\r\n");
  c = app::readLocalConfiguration(dir.file("ONE.CFG"));
  EXPECT_EQ(c.bbsName, "");
  EXPECT_TRUE(c.calendarLines.empty());

  EXPECT_THROW(app::readLocalConfiguration(dir.file("MISSING.CFG")), base::DoorError);
}

TEST(ConfigurationItems, ALocalRunTakesDefaultsForTheItemsItsFileLacks) {
  struct Case {
    size_t lines;  // of the sample's 13
    size_t firstDefaulted;
  };
  // firstDefaulted is an item number counted from 1, and 0 means that the file supplied
  // everything. Four lines cover items 1 to 4, so item 5 is the first default.
  for (const Case& c : {Case{0, 1}, Case{4, 5}, Case{12, 13}, Case{13, 0}}) {
    const std::vector<std::string> sample = sampleLines();
    const std::vector<std::string> lines(sample.begin(),
                                         sample.begin() + static_cast<std::ptrdiff_t>(c.lines));
    const ItemsReading r = readCalendarItems(lines, 5, {.defaultsForMissing = true});
    EXPECT_EQ(r.firstDefaulted, c.firstDefaulted) << c.lines;
    const ItemsReading whole = readCalendarItems(sample, 5);
    // Read items keep the file's values; the rest are the defaults.
    EXPECT_EQ(r.settings.editSecurityLevel, c.lines >= 3 ? 20 : 0) << c.lines;
    // Each threshold equals the item's own number, because the sample has one item per line: item
    // 5 is read once there are at least 5 lines.
    EXPECT_EQ(r.settings.ansiBulletinFile,
              c.lines >= 5 ? whole.settings.ansiBulletinFile : "EVENTS.ANS")
        << c.lines;
    EXPECT_EQ(r.settings.activityLogDirectory, c.lines >= 8 ? "ACTIVITY" : ".") << c.lines;
    EXPECT_EQ(r.settings.bulletinLastLine,
              c.lines >= 13 ? whole.settings.bulletinLastLine : defaultItem(13))
        << c.lines;
    // Without the option the same lines stop at the first missing item.
    if (c.firstDefaulted != 0) {
      // The full sample is left out, as it lacks nothing and would not throw.
      EXPECT_THROW(readCalendarItems(lines, 5), base::DoorError) << c.lines;
    }
  }
}

TEST(ConfigurationItems, RipBulletinBesideTheColourBulletin) {
  // What follows the dot is replaced by RIP. Without a dot nothing of the name is kept, and a dot
  // in a folder name counts too, so the third path is cut inside BBS.1.
  EXPECT_EQ(app::ripBulletinPath("C:\\PCB\\GEN\\BLT5.ANS"), "C:\\PCB\\GEN\\BLT5.RIP");
  EXPECT_EQ(app::ripBulletinPath("BULLETIN"), "RIP");
  EXPECT_EQ(app::ripBulletinPath("C:\\BBS.1\\BLT"), "C:\\BBS.RIP");
}

}  // namespace

// Item 14 switches the month grid on only as a single Y in either case, so YES does not. For item
// 15, Monday, M and m all select Monday. Both may be absent, and a sixteenth item counts as extra.
TEST(ConfigurationItems, OptionalItemsFourteenAndFifteenAfterTheThirteen) {
  struct Case {
    const char* bbsType;
    std::vector<std::string> more;  // lines after the thirteen
    bool month, monday;
    size_t extra;
  } cases[] = {
      {"OTHER", {}, false, false, 0},
      {"OTHER", {"Y"}, true, false, 0},
      {"OTHER", {" y "}, true, false, 0},
      {"OTHER", {"N"}, false, false, 0},
      {"OTHER", {"YES"}, false, false, 0},
      {"OTHER", {"Y", "Monday"}, true, true, 0},
      {"OTHER", {"Y,m"}, true, true, 0},
      {"OTHER", {"Y", "Sunday", "more"}, true, false, 1},
      {"WC", {}, false, false, 2},  // the 12th and 13th, unread, are left over
      {"WC", {"Y", "M"}, true, true, 0},
      {"PCB", {"\"Y\""}, true, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = sampleLines();
    lines[6] = c.bbsType;
    // The added lines start at item 14 for every kind. WC and PCB skip items 12 and 13 but still
    // need their places filled, and the two no longer count as extra once item 14 follows.
    lines.insert(lines.end(), c.more.begin(), c.more.end());
    SCOPED_TRACE(testing::Message() << c.bbsType << " + " << c.more.size() << " line(s)");
    const ItemsReading r = readCalendarItems(lines, 5);
    EXPECT_EQ(app::monthGridOffered(r.settings), c.month);
    EXPECT_EQ(app::weeksStartOnMonday(r.settings), c.monday);
    EXPECT_EQ(r.extraItems, c.extra);
  }
}
