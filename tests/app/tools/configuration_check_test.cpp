// The configuration check on program directories that are right, and on ones that are wrong in
// one way each: what it names, how it judges it, and what it takes each line for.
#include "app/tools/configuration_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/app/calendar_node.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using app::tools::CheckedItem;
using app::tools::ConfigurationCheck;
using app::tools::Verdict;
using calendar_testing::calendarItems;
using calendar_testing::CalendarNode;
using testing_support::TempDir;

// A program directory as a call finds it (DOOR.SYS for node 3 there), and the current
// directory for the test's length, since a call takes its relative paths from it.
struct CheckedNode : CalendarNode {
  // A member initialiser runs before the constructor's body, so this holds the directory from
  // before the change made there.
  std::string previous = std::filesystem::current_path().string();
  CheckedNode() {
    dir.write("DOOR.SYS", testing_support::crlfLines(testing_support::doorSysFixture()));
    std::filesystem::current_path(dir.path());
  }
  // This body runs before the base's temporary directory is destroyed, so the process has already
  // left the directory when that happens, and the next test starts where this one did.
  ~CheckedNode() { std::filesystem::current_path(previous); }
  // The date is fixed, so no result depends on the day of the run. Node 0 stands for a check
  // without --node. The configuration's path is relative and is found only because the constructor
  // changed the directory.
  ConfigurationCheck check(int node = 0) const {
    return app::tools::checkConfiguration({.configPath = "TIDWEL.CFG",
                                           .programDirectory = dir.path(),
                                           .now = {2026, 12, 22, 12},
                                           .node = node});
  }
};

// The first item whose name and detail hold both texts; nullptr when none does.
const CheckedItem* findItem(const ConfigurationCheck& c, const std::string& what,
                            const std::string& detail = "") {
  // An empty detail is found in any text, so leaving it out searches by name alone. The pointer
  // leads into c.items: it is good only as long as that check exists and is not assigned anew.
  for (const CheckedItem& i : c.items)
    if (i.what.find(what) != std::string::npos && i.detail.find(detail) != std::string::npos)
      return &i;
  return nullptr;
}

size_t countOf(const ConfigurationCheck& c, Verdict v) {
  size_t n = 0;
  // The comparison is added as 0 or 1.
  for (const CheckedItem& i : c.items) n += i.verdict == v;
  return n;
}

TEST(ConfigurationCheck, TheNodeAndTheTransferOptionsAreShownAsACallWouldTakeThem) {
  // The four lines before the calendar's items, with %NODE% in the drop file's path so that each
  // node has a file of its own.
  const std::string perNode = "NODE%NODE%/DOOR.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n";
  // Leaves the traces of two nodes in the RUN folder. Plain empty files are enough, as the check
  // warns about nodes 1 and 2 from them alone.
  auto sockets = [](const CheckedNode& n) {
    n.dir.write("RUN/NODE1.SOCK", "");
    n.dir.write("RUN/NODE2.SOCK", "");
  };
  // Each case prepares a fresh directory, then names one item to look for, its verdict and how
  // many items in all may be less than fine.
  struct Case {
    const char* name;
    std::function<void(const CheckedNode&)> setUp;
    int node;  // --node; 0: not given
    Verdict verdict;
    const char* what;
    const char* detail;
    size_t problems;  // warnings and failures in all
  } cases[] = {
      {"%NODE% with --node",
       [&](const CheckedNode& n) {
         // The drop file is copied to where node 3 looks for it. The traces of two nodes are there
         // as well, yet nothing is warned of: with %NODE% in the path the nodes do not share a
         // drop file. The case further down has the same traces with one shared path and gets the
         // warning.
         n.configure(perNode, 0, 20);
         n.dir.write("NODE3/DOOR.SYS", n.dir.read("DOOR.SYS"));
         sockets(n);
       },
       3, Verdict::Fine, "drop file", "NODE3/DOOR.SYS read as DOOR.SYS", 0},
      {"%NODE% without --node", [&](const CheckedNode& n) { n.configure(perNode, 0, 20); }, 0,
       Verdict::Fails, "node", "line 1 names %NODE%, but no node is given",
       3},  // and the drop file is not there, so DSZCFG cannot be checked
      {"--node beside a drop file that names another node", [](const CheckedNode&) {}, 5,
       Verdict::Warning, "node", "the drop file names node 3, not node 5", 1},
      {"one drop file that two nodes have run with", sockets, 0, Verdict::Warning, "drop file",
       "names one drop file for every node, but nodes 1, 2 have run here", 1},
      {"LRZSZ with an option",
       [](const CheckedNode& n) { n.dir.write("DSZCFG.3", "LRZSZ -e\r\n"); }, 0, Verdict::Fine,
       "DSZCFG.3", "from PATH, with the options -e on every transfer", 0},
      {"a node without a DSZCFG of its own",
       [](const CheckedNode& n) { n.dir.write("DSZCFG", "LRZSZ\r\n"); }, 0, Verdict::Fine,
       "transfers of node 3", "read from DSZCFG (there is no DSZCFG.3)", 0},
      {"a node with its own DSZCFG beside the shared one",
       [](const CheckedNode& n) {
         // Both files are there, and the node's own must win over the shared one.
         n.dir.write("DSZCFG", "LRZSZ\r\n");
         n.dir.write("DSZCFG.3", "LRZSZ -e\r\n");
       },
       0, Verdict::Fine, "transfers of node 3", "read from DSZCFG.3", 0},
      {"LRZSZ with a word that is no option",
       [](const CheckedNode& n) { n.dir.write("DSZCFG.3", "lrzsz -e 8\r\n"); }, 0, Verdict::Warning,
       "DSZCFG.3", "ignores 8", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedNode node;
    c.setUp(node);
    const ConfigurationCheck check = node.check(c.node);
    const CheckedItem* item = findItem(check, c.what, c.detail);
    // The report goes into the message, so a failed search shows what the check did say. An ASSERT
    // ends the whole test here, and the cases after this one are not tried.
    ASSERT_NE(item, nullptr) << app::tools::checkReport(check, "TIDWEL.CFG");
    EXPECT_EQ(item->verdict, c.verdict);
    // Holds the rest of the report to account as well: an item wrongly judged elsewhere changes
    // the sum even when the one looked for is right.
    EXPECT_EQ(countOf(check, Verdict::Fails) + countOf(check, Verdict::Warning), c.problems)
        << app::tools::checkReport(check, "TIDWEL.CFG");
  }
}

TEST(ConfigurationCheck, AProgramDirectoryReadyForACallIsFineThroughout) {
  CheckedNode node;
  const ConfigurationCheck c = node.check();
  for (const CheckedItem& i : c.items)
    EXPECT_EQ(i.verdict, Verdict::Fine) << i.what << ": " << i.detail;
  EXPECT_TRUE(c.callWouldRun());
  const CheckedItem* drop = findItem(c, "drop file", "read as DOOR.SYS");
  ASSERT_NE(drop, nullptr);
  // The caller, the level and the node come from the DOOR.SYS the constructor wrote. The log's
  // name below follows from that node: 3 gives the ending 003.
  EXPECT_NE(drop->detail.find("\"JOHN Q PUBLIC\", security level 110, node 3"), std::string::npos);
  EXPECT_NE(findItem(c, "activity log", "ACTIVITY.003"), nullptr);
  // A node without a DSZCFG file is listed as such but still counts as fine, as the loop above has
  // shown.
  EXPECT_NE(findItem(c, "DSZCFG.3", "not there"), nullptr);
  // Every line of the file, each with its meaning.
  ASSERT_EQ(c.lines.size(), 17u);
  EXPECT_EQ(c.lines[0].value, "DOOR.SYS");
  EXPECT_EQ(c.lines[0].meaning, "drop file's path");
  EXPECT_EQ(c.lines[5].number, 6u);
  EXPECT_EQ(c.lines[5].meaning,
            "item 2: lowest security level to use the calendar (accessSecurityLevel)");
  EXPECT_EQ(c.lines[16].meaning, "item 13: last line of both bulletins (bulletinLastLine)");
}

TEST(ConfigurationCheck, NamesWhatIsWrongAndWhetherACallWouldStillRun) {
  // A std::string, so that the cases can join texts to it with +.
  const std::string frameworkLines = calendar_testing::kFrameworkLines;
  struct Case {
    const char* name;
    std::function<void(const CheckedNode&)> spoil;
    Verdict verdict;
    const char* what;
    const char* detail;
    // A case that leaves this out expects its one fault to be the only one. Those that give a
    // number have a fault that spreads to other items, or none at all.
    size_t problems = 1;  // items judged wrong in all (0 when the case is fine)
  } cases[] = {
      {"a drop file no reader takes",
       [](const CheckedNode& n) {
         // EXITINFO.BBS is not a name the door has a reader for, and the message goes on to list
         // those it has. The calendar's items are right, so the drop file is the only cause.
         n.dir.write("TIDWEL.CFG",
                     "C:\\BBS\\EXITINFO.BBS\r\nB\r\nS\r\nO\r\n" + calendarItems(0, 20));
       },
       Verdict::Fails, "drop file", "none of the drop files the door reads: PCBOARD.SYS, ",
       2},  // and DSZCFG.<node> goes unjudged without the node
      {"a drop file cut short",
       [](const CheckedNode& n) { n.dir.write("DOOR.SYS", "COM1:\r\n38400\r\n"); }, Verdict::Fails,
       "drop file", "cannot be read as DOOR.SYS", 2},
      {"a configuration that stops before the calendar's last item",
       [&](const CheckedNode& n) {
         // Three items after the four door lines, so the fourth is the first one missing and the
         // one to be named.
         n.dir.write("TIDWEL.CFG", frameworkLines + "0\r\n0\r\n20\r\n");
       },
       Verdict::Fails, "calendar items", "configuration item 4 (ripOption) is missing"},
      {"an edit level that is not a number",
       [&](const CheckedNode& n) {
         n.dir.write("TIDWEL.CFG", frameworkLines +
                                       "0\r\n0\r\ntwenty\r\nNONE\r\nBULLETIN\\E.ANS\r\n"
                                       "X\r\nPCB\r\nACTIVITY\r\nN\r\nX\r\nY\r\n");
       },
       Verdict::Fails, "security level", "item 3 (editSecurityLevel) on line 7 is not a number"},
      {"no USERS folder",
       [](const CheckedNode& n) { std::filesystem::remove_all(n.dir.file("USERS")); },
       Verdict::Fails, "USERS folder", "is missing"},
      {"no activity-log folder",
       [](const CheckedNode& n) { std::filesystem::remove_all(n.dir.file("ACTIVITY")); },
       Verdict::Fails, "activity-log folder", "\"ACTIVITY\" (item 8) is missing"},
      {"a bulletin in a folder that is not there",
       [](const CheckedNode& n) { std::filesystem::remove_all(n.dir.file("BULLETIN")); },
       Verdict::Fails, "colour bulletin", "the folder BULLETIN is missing",
       3},  // the plain-text bulletin and the events list are there too
      {"bulletins owed since a rewrite failed",
       [](const CheckedNode& n) {
         // The text of this file comes back inside the warning, so the sysop reads the reason the
         // earlier rewrite gave.
         n.dir.write("USERS/TIDWEL.OWE", "BULLETIN/EVENTS.ANS: no room\r\n");
       },
       Verdict::Warning, "bulletins",
       "a rewrite failed and is owed (BULLETIN/EVENTS.ANS: no room): the next call or import "
       "writes them"},
      {"a menu screen missing in one form",
       [](const CheckedNode& n) { std::filesystem::remove(n.dir.file("SCREENS/EVTMENU1.ASC")); },
       Verdict::Warning, "screen EVTMENU1", "EVTMENU1.ASC missing"},
      {"no special screen at all",
       [](const CheckedNode& n) {
         // Both forms are gone, and that is fine: the screen is then skipped. The case before
         // removes only one form of a menu screen, and that earns a warning.
         std::filesystem::remove(n.dir.file("SCREENS/SPECIAL.ANS"));
         std::filesystem::remove(n.dir.file("SCREENS/SPECIAL.ASC"));
       },
       Verdict::Fine, "screen SPECIAL", "skipped", 0},
      {"DSZCFG naming a folder without lrzsz's programs",
       [](const CheckedNode& n) {
         // The folder exists but is empty, so the warning is about the missing programs and not
         // about the path.
         std::filesystem::create_directories(n.dir.file("BIN"));
         n.dir.write("DSZCFG.3", "BIN\r\n");
       },
       Verdict::Warning, "DSZCFG.3", "holds no sz and rz"},
      {"DSZCFG naming a program that is not there",
       [](const CheckedNode& n) { n.dir.write("DSZCFG.3", "C:\\DSZ\\DSZ.COM\r\n3F8,4\r\n"); },
       Verdict::Warning, "DSZCFG.3", "\"C:\\DSZ\\DSZ.COM\" is not an executable file"},
      {"a caller below the access level",
       [&](const CheckedNode& n) { n.configure(frameworkLines, 200, 300); }, Verdict::Warning,
       "security levels", "(level 110) would be turned away"},
      {"items after the last",
       [&](const CheckedNode& n) {
         // Items 14 and 15 may follow the thirteen; a sixteenth is one too many.
         n.dir.write("TIDWEL.CFG", frameworkLines + calendarItems(0, 20) + "N,SUNDAY\r\nEXTRA\r\n");
       },
       Verdict::Warning, "calendar items", "1 item(s) after the last one are ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedNode node;
    c.spoil(node);
    const ConfigurationCheck check = node.check();
    const CheckedItem* item = findItem(check, c.what, c.detail);
    ASSERT_NE(item, nullptr) << app::tools::checkReport(check, "TIDWEL.CFG");
    EXPECT_EQ(item->verdict, c.verdict);
    // Only a failure stops a call. A warning leaves callWouldRun true, so the expected verdict
    // alone decides this answer for each case.
    EXPECT_EQ(check.callWouldRun(), c.verdict != Verdict::Fails);
    // Nothing else is judged wrong.
    EXPECT_EQ(countOf(check, Verdict::Fails) + countOf(check, Verdict::Warning), c.problems)
        << app::tools::checkReport(check, "TIDWEL.CFG");
  }
}

TEST(ConfigurationCheck, ReadsTheLinesAsACallDoes) {
  CheckedNode node;
  // GTUSER.BBS: two more door lines, the calendar's items after them; the node from line 6.
  node.dir.write("GTUSER.BBS", testing_support::gtuserFixture());
  node.dir.write("TIDWEL.CFG", "GTUSER.BBS\r\nB\r\nS\r\nO\r\nCOM2\r\n4\r\n" + calendarItems(0, 20));
  ConfigurationCheck c = node.check();
  ASSERT_EQ(c.lines.size(), 19u);
  EXPECT_EQ(c.lines[4].meaning, "GTUSER.BBS: serial port (at least 1)");
  EXPECT_EQ(c.lines[5].meaning, "GTUSER.BBS: node (at least 1)");
  EXPECT_EQ(c.lines[6].meaning, "item 1: reserved, read and ignored");
  // Unlike a security level, a port that is not a number does not fail the check: 1 is used in its
  // place and the sysop is warned.
  const CheckedItem* port = findItem(c, "line 5", "\"COM2\" is not a number; the door takes 1");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->verdict, Verdict::Warning);
  EXPECT_NE(findItem(c, "activity log", "ACTIVITY.004"), nullptr);
  EXPECT_TRUE(c.callWouldRun());

  // Several items on one line, and the node's drop file found through the environment.
  ::setenv("PCBNODE", "NODE7", 1);
  std::filesystem::create_directories(node.dir.file("NODE7"));
  node.dir.write("NODE7/DOOR.SYS", testing_support::crlfLines(testing_support::doorSysFixture()));
  node.dir.write("TIDWEL.CFG", "%PCBNODE%\\DOOR.SYS\r\nB\r\nS\r\nO\r\n0, 5, 20\r\n" +
                                   calendarItems(0, 20).substr(10));
  // The check has to run while PCBNODE is still set. The variable is removed straight after,
  // before anything can end the test. The new result replaces the old one, so pointers found in
  // the first check must not be used from here on.
  c = node.check();
  ::unsetenv("PCBNODE");
  EXPECT_EQ(c.lines[0].meaning, "drop file's path (for this node: NODE7\\DOOR.SYS)");
  // A line that holds several items gets all their meanings, joined in the order of the items.
  EXPECT_EQ(c.lines[4].meaning,
            "item 1: reserved, read and ignored; "
            "item 2: lowest security level to use the calendar (accessSecurityLevel); "
            "item 3: lowest security level to add, edit and kill (editSecurityLevel)");
  EXPECT_NE(findItem(c, "drop file", "NODE7\\DOOR.SYS read as DOOR.SYS"), nullptr);
  // The 5 can only come from the shared line, since calendarItems was given 0.
  EXPECT_NE(findItem(c, "security levels", "access 5, full menu 20"), nullptr);
  EXPECT_TRUE(c.callWouldRun()) << app::tools::checkReport(c, "TIDWEL.CFG");

  // Paths from the file are shown as the sysop wrote them.
  for (const auto& [what, shown] : std::vector<std::pair<std::string, std::string>>{
           {"colour bulletin", "BULLETIN\\EVENTS.ANS"},
           {"events list", "BULLETIN\\EVENTS.TXT"},
           {"events list's header", "SCREENS\\EVTHEAD.TXT"},
           {"activity log", "ACTIVITY\\ACTIVITY.00"}}) {
    // "events list" is also part of "events list's header", so the path has to be searched for
    // along with the name to pick the right item.
    const CheckedItem* item = findItem(c, what, shown);
    // The detail must begin with the path as written, backslashes included; a full or converted
    // path in front of it would fail.
    EXPECT_TRUE(item != nullptr && item->detail.starts_with(shown))
        << what << ": " << app::tools::checkReport(c, "TIDWEL.CFG");
  }
}

TEST(ConfigurationCheck, ChangesNothingInTheProgramDirectory) {
  CheckedNode node;
  node.dir.write("DSZCFG.3", "");  // a call's presence test would delete an empty one
  // Collects the path of every file and folder below the program directory, so one created,
  // deleted or renamed by the check changes the text.
  auto listing = [&] {
    std::string names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(node.dir.path()))
      names += e.path().string() + "\n";
    return names;
  };
  const std::string before = listing();
  // The result is not used: only what the check leaves on the disk counts here.
  node.check();
  EXPECT_EQ(listing(), before);
}

}  // namespace
