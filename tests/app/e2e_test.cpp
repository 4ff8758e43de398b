// The built door end to end: started on a pseudo-terminal as a BBS starts it, driven by a
// scripted caller, checked by what the caller saw, the drop file written back and the exit code.
#include <gtest/gtest.h>
#include <signal.h>

#include "base/files.h"
#include "door/door.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

const std::string kDoorSys =
    "COM1:\r\n38400\r\n8\r\n2\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nJANE DOE\r\nPORT TOWNSEND, WA\r\n"
    "360-555-0142\r\n360-555-0199\r\nSECRET\r\n20\r\n42\r\n12/18/26\r\n3600\r\n60\r\nGR\r\n24\r\n"
    "N\r\n1,2,3\r\n1\r\n12/31/27\r\n17\r\nZ\r\n3\r\n11\r\n0\r\n2048\r\n";

// A program directory with a configuration naming DOOR.SYS.
struct Node {
  TempDir dir;
  Node() {
    dir.write("TIDWEL.CFG", "DOOR.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n0\r\n10\r\n");
    dir.write("DOOR.SYS", kDoorSys);
  }
  std::vector<std::string> lines() const { return base::files::splitLines(dir.read("DOOR.SYS")); }
};

TEST(EndToEnd, CallerQuitsAndDoorSysComesBack) {
  Node node;
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(door.waitFor("\x1b[6n")) << door.output();
  door.answerAnsiQueries();
  ASSERT_TRUE(door.waitFor("line editor")) << door.output();
  EXPECT_NE(door.output().find("JANE"), std::string::npos);
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_NE(door.output().find("Thank you for using "), std::string::npos) << door.output();
  EXPECT_NE(door.output().find("Harbor Light BBS"), std::string::npos);
  std::vector<std::string> lines = node.lines();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[9], "JANE DOE");
  EXPECT_EQ(lines[16], "12-18-26");  // the last-call date comes back in its normal form
  EXPECT_TRUE(lines[18] == "60" || lines[18] == "59") << lines[18];  // time left after the call
}

TEST(EndToEnd, GoodbyeExitsWith62) {
  Node node;
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(door.waitFor("line editor")) << door.output();
  door.send("G");
  EXPECT_EQ(door.waitExit(), 62);
  EXPECT_NE(door.output().find("Thanks for calling, JANE!"), std::string::npos) << door.output();
  EXPECT_EQ(door.output().find("ATH1"), std::string::npos);  // no modem on a terminal line
}

TEST(EndToEnd, HangUpAndSignalsAreALostCarrier) {
  for (int sig : {0, SIGHUP, SIGTERM}) {
    Node node;
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(door.waitFor("line editor")) << door.output();
    if (sig == 0)
      door.hangUp();
    else
      door.signal(sig);
    EXPECT_EQ(door.waitExit(), 0) << sig;
    EXPECT_EQ(door.output().find("Thank you for using"), std::string::npos) << sig;
    EXPECT_EQ(node.lines().size(), 32u) << sig;  // the drop file is still written back
  }
}

TEST(EndToEnd, LocalCallFromTheBbsConsoleUsesTheDoorsOwnTerminal) {
  // COM0 in DOOR.SYS: the sysop sits at the BBS's console, which is the door's own terminal.
  Node node;
  std::string local = kDoorSys;
  local.replace(0, 5, "COM0:");
  node.dir.write("DOOR.SYS", local);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(door.waitFor("line editor")) << door.output();
  EXPECT_TRUE(door.waitFor("HOME=Help"));  // the status rows are drawn there too
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_EQ(node.lines()[0], "COM0:");
}

TEST(EndToEnd, MissingDropFileIsLoggedAndTold) {
  TempDir dir;
  dir.write("TIDWEL.CFG", "DOOR.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n");
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, dir.path());
  EXPECT_EQ(door.waitExit(), door::kFailureExitCode);
  EXPECT_EQ(dir.read("PRTICO.ERR").rfind("Portico: ERROR #  53  in Line 30  ON ", 0), 0u);
  // Standard error is the caller's terminal here, so the reason stays off the line.
  EXPECT_EQ(door.output().find("Error reading System File"), std::string::npos) << door.output();

  // With standard error going to the BBS's door log, the sysop reads the reason there.
  PtySession logged({TIDEWELL_BINARY, "TIDWEL.CFG"}, dir.path(), {}, dir.file("door.log"));
  EXPECT_EQ(logged.waitExit(), door::kFailureExitCode);
  const std::string log = dir.read("door.log");
  EXPECT_NE(log.find("Error reading System File!!"), std::string::npos) << log;
  EXPECT_NE(log.find("error 53 (File not found) at location 30"), std::string::npos) << log;
}

}  // namespace
