// Tests of the status rows and help rows, cell for cell on console rows 24-25.
#include "door/status_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/door_fixture.h"

namespace {

using testing_support::DoorFixture;

// Checks the cells that a redraw of the two bottom console rows produces, with no real screen
// involved. A test changes caller fields, door state or the virtual clock, calls redrawStatusRows
// or toggleHelpLine, and reads the cells back as text through rowText, to compare them with rows
// laid out by rowOf. Colours are checked apart from the text. The fixture starts at 12:00 with a
// 60-minute limit, and the expected times count from there.
constexpr uint8_t kBar = 0x70;
constexpr uint8_t kNode = 0x4E;
// The bar colour with its top bit set, 0x70 + 0x80 = 0xF0; in text-mode attributes that bit makes
// the cell blink.
constexpr uint8_t kBlink = 0xF0;

// An 80-column row of blanks with texts placed at 1-based columns.
std::string rowOf(const std::vector<std::pair<int, std::string>>& items) {
  // Replacing as many characters as a text has keeps the row at 80: {75, "12:00"} fills indexes 74
  // to 78. A text running past column 80 would lengthen the string, and no comparison with rowText
  // could succeed.
  std::string row(80, ' ');
  for (const auto& [col, text] : items)
    row.replace(static_cast<size_t>(col - 1), text.size(), text);
  return row;
}

std::string rowText(const door::Door& d, int row) {
  std::string s;
  for (int col = 1; col <= 80; ++col) s += static_cast<char>(d.console.at(row, col).ch);
  return s;
}

// The attributes of a row, with the columns that differ from the bar colour listed.
void expectAttrs(const door::Door& d, int row,
                 const std::vector<std::pair<int, uint8_t>>& special) {
  for (int col = 1; col <= 80; ++col) {
    uint8_t want = kBar;
    for (const auto& [c, a] : special)
      if (c == col) want = a;
    EXPECT_EQ(d.console.at(row, col).attr, want) << "row " << row << " column " << col;
  }
}

// Gives f a caller with known counts. Tests that build their own DoorFixture g in a loop get none
// of these values, which is why TimesOnFormats expects Up:Dn=0:0.
struct StatusTest : ::testing::Test {
  DoorFixture f;
  void SetUp() override {
    f.d.caller.lastCallDate = "12/20/26";
    f.d.caller.securityLevel = 110;
    f.d.caller.timesOn = 5;
    f.d.caller.uploads = 3;
    f.d.caller.downloads = 12;
  }
};

TEST_F(StatusTest, DoorSysCallerRowsCellForCell) {
  f.d.st.cursorRow = 9;
  f.d.st.cursorColumn = 17;
  // Seven of the 60 minutes pass: row 24 shows 7 used beside a time still at 12:00, row 25 shows
  // 53 left beside the current 12:07.
  f.clock.advanceSeconds(7 * 60);
  door::redrawStatusRows(f.d);
  EXPECT_EQ(rowText(f.d, 24), rowOf({{1, "1 "},
                                     {3, "(38400) JANE DOE"},
                                     {28, "Tidewell Calendar v2.2"},
                                     {71, "  7"},
                                     {75, "12:00"}}));
  EXPECT_EQ(rowText(f.d, 25), rowOf({{1, "G"},
                                     {3, "(12/20/26)  "},
                                     {15, "Sec(0)=110"},
                                     {27, "Times On= 5   Up:Dn=3:12"},
                                     {60, "HOME=Help"},
                                     {71, " 53"},
                                     {75, "12:07"}}));
  expectAttrs(f.d, 24, {{1, kNode}, {2, kNode}});
  expectAttrs(f.d, 25, {});
  EXPECT_FALSE(f.d.console.fullScreen());
  EXPECT_TRUE(f.d.console.cursorVisible());
  // The redraw writes on rows 24 and 25 but must leave the cursor where the caller's text
  // continues, at st.cursorRow and st.cursorColumn.
  EXPECT_EQ(f.d.console.row(), 9);
  EXPECT_EQ(f.d.console.col(), 17);
  EXPECT_EQ(f.d.console.attr(), 0x0F);
  EXPECT_TRUE(f.line.sent.empty());
}

TEST_F(StatusTest, FieldsADropFileLacksLeaveNoEmptyBrackets) {
  // DOOR32.SYS has no last-call date; some drop files give no speed either.
  struct Case {
    std::string speed;
    std::string top;
  };
  for (const Case& c : {Case{"38400", "(38400) JANE DOE"}, Case{"", "JANE DOE"}}) {
    f.d.caller.connectSpeed = c.speed;
    f.d.caller.lastCallDate.clear();
    door::redrawStatusRows(f.d);
    // Without a speed the name has to move up to column 3, and the extra blank compared after it
    // rules out trailing text.
    EXPECT_EQ(rowText(f.d, 24).substr(2, c.top.size() + 1), c.top + " ") << c.speed;
    EXPECT_EQ(rowText(f.d, 25).substr(0, 14), "G             ") << c.speed;
  }
}

TEST_F(StatusTest, PcboardCallerShowsSysopNextBlinkingAtColumn74) {
  f.d.caller.dropFileKind = dropfiles::kPcboardSys;
  f.d.caller.sysopNext = "X";
  f.d.caller.errorCorrecting = true;
  f.d.caller.nodeNumber = 12;
  f.d.caller.ansi = false;
  door::redrawStatusRows(f.d);
  EXPECT_EQ(rowText(f.d, 24), rowOf({{1, "12"},
                                     {3, "(38400E) JANE DOE"},
                                     {28, "Tidewell Calendar v2.2"},
                                     {71, "  0"},
                                     {74, "X12:00"}}));
  expectAttrs(f.d, 24, {{1, kNode}, {2, kNode}, {74, kBlink}});
  EXPECT_EQ(f.d.console.at(25, 1).ch, 'A');
}

// Each case sets both sysopNext and errorCorrecting, so what is absent from the row was held back
// by the drop file kind or by localMode, not by an empty field. The local case loses the E after
// the speed.
TEST_F(StatusTest, SysopNextOnlyForPcboardKindsAndErrorCorrectionOnlyOnALine) {
  struct Case {
    int16_t kind;
    bool localMode;
    bool showsNext;
    std::string who;
  };
  const std::vector<Case> cases = {
      {dropfiles::kPcboardSys, false, true, "(38400E) JANE DOE"},
      {dropfiles::kUsersSys, false, true, "(38400E) JANE DOE"},
      {dropfiles::kDoorSys, false, false, "(38400E) JANE DOE"},
      {dropfiles::kCallinfoBbs, true, false, "(38400) JANE DOE"},
  };
  for (const Case& c : cases) {
    DoorFixture g;
    g.d.caller.dropFileKind = c.kind;
    g.d.caller.localMode = c.localMode;
    g.d.caller.errorCorrecting = true;
    g.d.caller.sysopNext = "N";
    door::redrawStatusRows(g.d);
    EXPECT_EQ(rowText(g.d, 24).substr(2, c.who.size()), c.who) << c.kind;
    EXPECT_EQ(g.d.console.at(24, 74).ch, c.showsNext ? 'N' : ' ') << c.kind;
    EXPECT_EQ(g.d.console.at(24, 74).attr, c.showsNext ? kBlink : kBar) << c.kind;
  }
}

TEST_F(StatusTest, MinuteCountsMoveToColumn70AboveNineHundredNinetyNine) {
  struct Case {
    int16_t minutes;
    int column;
    std::string text;
  };
  const std::vector<Case> cases = {
      {5, 71, "  5"}, {999, 71, "999"}, {1000, 70, "1000"}, {1234, 70, "1234"}};
  for (const Case& c : cases) {
    // The login minute counts back from noon, minute 720; adding 1440 before the remainder keeps
    // it from going negative. For 1234 minutes, 720 - 1234 + 1440 = 926, which is 15:26 on the day
    // before.
    DoorFixture g;
    // Logged in c.minutes before the door started; a limit that leaves as many minutes.
    g.d.caller.loginMinute = static_cast<int16_t>((720 - c.minutes + 1440) % 1440);
    g.d.caller.timeLimit = c.minutes;
    door::redrawStatusRows(g.d);
    EXPECT_EQ(g.d.caller.minutesUsed, c.minutes);
    const std::string top = rowText(g.d, 24);
    const std::string bottom = rowText(g.d, 25);
    // Columns 70 to 73 are compared as one field: a three-character count needs a blank in front,
    // while 1000 fills all four.
    EXPECT_EQ(top.substr(69, 4), std::string(4 - c.text.size(), ' ') + c.text) << c.minutes;
    EXPECT_EQ(bottom.substr(69, 4), std::string(4 - c.text.size(), ' ') + c.text) << c.minutes;
    EXPECT_EQ(top[static_cast<size_t>(c.column - 1)], c.text[0]) << c.minutes;
  }
}

TEST_F(StatusTest, TimesOnFormats) {
  const std::vector<std::pair<int16_t, std::string>> cases = {
      {9, "Times On= 9   Up:Dn=0:0"},        {10, "Times On=10  Up:Dn=0:0"},
      {100, "Times On=100  Up:Dn=0:0"},      {1000, "Times On=1,000  Up:Dn=0:0"},
      {10000, "Times On=10,000  Up:Dn=0:0"}, {32767, "Times On=32,767  Up:Dn=0:0"},
  };
  // The count is padded to two places and takes a comma from 1,000 on; 32767 is the largest
  // int16_t. The text after it moves right as the number grows, so the whole text is compared.
  for (const auto& [times, text] : cases) {
    DoorFixture g;
    g.d.caller.timesOn = times;
    door::redrawStatusRows(g.d);
    EXPECT_EQ(rowText(g.d, 25).substr(26, text.size() + 1), text + " ") << times;
  }
}

TEST_F(StatusTest, LongUserNamePushesTheTitleTwoColumnsPastIt) {
  f.d.caller.userName = std::string(30, 'W');  // "(38400) " + 30 letters end at column 40
  door::redrawStatusRows(f.d);
  const std::string top = rowText(f.d, 24);
  // Index 39 is column 40, the last W. Two blanks follow, and the title starts in column 43 rather
  // than its usual 28.
  EXPECT_EQ(top.substr(39, 3), "W  ");
  EXPECT_EQ(top.substr(42, 22), "Tidewell Calendar v2.2");
}

TEST_F(StatusTest, WithTheLocalDisplayOffOnlyTheTimesAreRefreshed) {
  f.d.caller.localDisplay = false;
  f.clock.advanceSeconds(10 * 60);
  door::redrawStatusRows(f.d);
  // Skipping the drawing must not skip the time count: 10 minutes used, 60 - 10 = 50 left.
  EXPECT_EQ(f.d.caller.minutesUsed, 10);
  EXPECT_EQ(f.d.caller.timeLeft, 50);
  EXPECT_EQ(rowText(f.d, 24), std::string(80, ' '));
  // A row painted with blanks in the bar colour would pass the text check, so the attribute must
  // still be that of an untouched cell.
  EXPECT_EQ(f.d.console.at(24, 1).attr, door::Cell{}.attr);
}

TEST_F(StatusTest, HelpRowsForDoorSysAndPcboardCallers) {
  const std::string fkeys =
      "  F3=Print[N]  F4=Page[Y]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat";
  struct Case {
    int16_t kind;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {dropfiles::kDoorSys,
       " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level "},
      {dropfiles::kPcboardSys,
       "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level-"},
  };
  for (const Case& c : cases) {
    DoorFixture g;
    g.d.caller.dropFileKind = c.kind;
    g.d.caller.pageBell = true;
    door::redrawStatusRows(g.d);
    door::toggleHelpLine(g.d);
    EXPECT_TRUE(g.d.st.helpLineShown);
    EXPECT_EQ(rowText(g.d, 24), rowOf({{1, "1 "}, {3, c.keys}})) << c.kind;
    EXPECT_EQ(rowText(g.d, 25), rowOf({{1, fkeys}})) << c.kind;
    expectAttrs(g.d, 24, {{1, kNode}, {2, kNode}});
    EXPECT_FALSE(g.d.console.fullScreen());
    door::toggleHelpLine(g.d);
    EXPECT_FALSE(g.d.st.helpLineShown);
    EXPECT_EQ(rowText(g.d, 25).substr(59, 9), "HOME=Help") << c.kind;
  }
}

TEST_F(StatusTest, TheNextRedrawBringsTheStatusRowsBack) {
  // The help rows last until the next redraw: redrawStatusRows itself clears helpLineShown, with
  // no second toggle.
  door::toggleHelpLine(f.d);
  f.clock.advanceSeconds(30);
  door::redrawStatusRows(f.d);
  EXPECT_FALSE(f.d.st.helpLineShown);
  EXPECT_EQ(rowText(f.d, 25).substr(59, 9), "HOME=Help");
}

}  // namespace
