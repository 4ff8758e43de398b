// Several nodes through one program directory end to end: one TIDWEL.CFG whose drop-file path
// names the node, the node given on each door's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"

namespace {

using calendar_testing::CalendarNode;
using calendar_testing::reachMenu;
using testing_support::PtySession;

// kDoorSys with line `n` (from 1) replaced.
std::string doorSysWith(std::vector<std::pair<size_t, std::string>> changes) {
  std::vector<std::string> lines = base::files::splitLines(calendar_testing::kDoorSys);
  lines.resize(52);
  lines[32] = "C:\\BBS\\MAIN";  // with both folders the file is written back whole
  lines[33] = "C:\\BBS\\GEN";
  for (const auto& [n, text] : changes) lines[n - 1] = text;
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

// The minutes on that --who shows for `node`; -1 when its row is missing.
int minutesOnListed(const std::string& who, int node) {
  const std::string row = (node < 10 ? "   " : "  ") + std::to_string(node) + "  ";
  for (size_t at = who.find(row); at != std::string::npos; at = who.find(row, at + 1)) {
    if (at != 0 && who[at - 1] != '\n') continue;
    return std::stoi(who.substr(at + 4 + 2 + 26, 5));
  }
  return -1;
}

TEST(NodesEndToEnd, TwoCallsAtOnceEachReadAndWriteTheirOwnNode) {
  CalendarNode node;
  node.configure("NODE%NODE%/DOOR.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n", 0, 20);
  // Node 1's file names its node; node 2's names none (line 4 is 0), so --node decides, and its
  // logon lines are on a 12-hour clock: the time 12 hours off the logon 3 minutes ago.
  const std::string logon12 = calendar_testing::clockMinutesAgo(3 + 720);
  node.dir.write("NODE1/DOOR.SYS",
                 doorSysWith({{4, "1"}, {44, calendar_testing::clockMinutesAgo(3)}}));
  node.dir.write("NODE2/DOOR.SYS",
                 doorSysWith({{4, "0"}, {10, "JOHN ROE"}, {44, logon12}, {45, logon12}}));

  PtySession one({TIDEWELL_BINARY, "TIDWEL.CFG", "--node", "1"}, node.dir.path());
  PtySession two({TIDEWELL_BINARY, "TIDWEL.CFG", "--node", "2"}, node.dir.path());
  ASSERT_TRUE(reachMenu(one)) << one.output();
  ASSERT_TRUE(reachMenu(two)) << two.output();

  PtySession who({TIDEWELL_BINARY, "--who", node.dir.file("TIDWEL.CFG")}, "/");
  EXPECT_EQ(who.waitExit(), 0);
  EXPECT_NE(who.output().find("   1  JANE DOE"), std::string::npos) << who.output();
  EXPECT_NE(who.output().find("   2  JOHN ROE"), std::string::npos) << who.output();
  const int on = minutesOnListed(who.output(), 2);
  EXPECT_GE(on, 0) << who.output();
  EXPECT_LE(on, 10) << who.output();  // a few minutes, not 12 hours

  one.send("q");
  two.send("q");
  EXPECT_EQ(one.waitExit(), 0) << one.output();
  EXPECT_EQ(two.waitExit(), 0) << two.output();

  const std::vector<std::string> back1 = base::files::splitLines(node.dir.read("NODE1/DOOR.SYS"));
  const std::vector<std::string> back2 = base::files::splitLines(node.dir.read("NODE2/DOOR.SYS"));
  ASSERT_GE(back1.size(), 45u);
  ASSERT_GE(back2.size(), 45u);
  EXPECT_EQ(back1[9], "JANE DOE");
  EXPECT_EQ(back2[9], "JOHN ROE");
  EXPECT_EQ(back2[3], "2");          // the node it served
  EXPECT_EQ(back2[16], "12/18/26");  // the date as the BBS wrote it
  EXPECT_EQ(back2[43], logon12);     // the logon as it was read
  const std::string log1 = node.dir.read("ACTIVITY/ACTIVITY.001");
  const std::string log2 = node.dir.read("ACTIVITY/ACTIVITY.002");
  EXPECT_NE(log1.find("JANE DOE"), std::string::npos) << log1;
  EXPECT_EQ(log1.find("JOHN ROE"), std::string::npos) << log1;
  EXPECT_NE(log2.find("JOHN ROE"), std::string::npos) << log2;
  EXPECT_EQ(log2.find("JANE DOE"), std::string::npos) << log2;
}

}  // namespace
