// The built door's start-up as a BBS runs it: every failure ends with the failure exit code and
// a line on standard error the sysop can act on; the configuration path is taken as given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "door/door.h"
#include "tests/app/calendar_node.h"
#include "tests/support/dropfiles_fixtures.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

// Gives the four leading lines of a configuration: the drop file's path exactly as passed in, then
// three fixed lines. No calendar items follow them, which is enough for the failure cases below;
// the test that goes on to the menu appends the items itself.
std::string configFor(const std::string& dropPath) {
  return dropPath + "\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n";
}

// A program directory whose configuration names a DOOR.SYS that is there.
void doorSysNode(const TempDir& dir) {
  dir.write("TIDWEL.CFG", configFor("DOOR.SYS"));
  dir.write("DOOR.SYS", testing_support::crlfLines(testing_support::doorSysFixture()));
}

// Each case fills an empty directory, starts the built door in it and waits for its end, then
// looks for the expected texts in what went to standard error. The texts are matched as parts of
// the log, so wording around them may change without breaking a case.
TEST(StartupEndToEnd, FailuresEndWithTheFailureCodeAndAReason) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    // Settings in the form NAME=value for the door's environment; filled only where the fault lies
    // in TIDEWELL_LINE and the setting does not come from an argument.
    std::vector<std::string> env;
    // Runs before the door starts. Cases whose fault lies in an argument or in the environment use
    // doorSysNode, so that no missing file can be the reason for the failure.
    std::function<void(const TempDir&)> setUp;
    std::vector<std::string> told;  // each found on standard error
  } cases[] = {
      {"no configuration path",
       {},
       {},
       [](const TempDir&) {},
       {"No Configuration file has been specified!"}},
      {"a missing configuration file",
       {"NOPE.CFG"},
       {},
       [](const TempDir&) {},
       {"NOPE.CFG",
        "error 53 (File not found) at location 11 (last step: reading the "
        "configuration file)"}},
      {"a missing drop file, named as the sysop wrote it",
       {"TIDWEL.CFG"},
       {},
       [](const TempDir& dir) { dir.write("TIDWEL.CFG", configFor("Node1/door.sys")); },
       {"Error reading System File!! Node1/door.sys",
        "error 53 (File not found) at location 30 (last step: reading DOOR.SYS)"}},
      {"an unknown drop-file name",
       {"TIDWEL.CFG"},
       {},
       [](const TempDir& dir) { dir.write("TIDWEL.CFG", configFor("C:\\BBS\\ExitInfo.bbs")); },
       {"Configuration error!", "line 1 of TIDWEL.CFG is \"C:\\BBS\\ExitInfo.bbs\""}},
      {"a line setting the door does not know",
       {"TIDWEL.CFG"},
       {"TIDEWELL_LINE=modem"},
       doorSysNode,
       {"TIDEWELL_LINE \"modem\" is none of stdio, fd:N, tty, tty:/dev/NAME or tcp:HOST:PORT",
        "(last step: opening the caller's line)"}},
      {"a --node that is not a node's number",
       {"TIDWEL.CFG", "--node", "two"},
       {},
       doorSysNode,
       {"--node \"two\" is not a node number"}},
      {"a --node without its number",
       {"TIDWEL.CFG", "--node"},
       {},
       doorSysNode,
       {"--node needs a value after it"}},
      {"a package's server that takes no connection",
       {"TIDWEL.CFG", "--line", "tcp:127.0.0.1:1"},
       {},
       doorSysNode,
       {"(TIDEWELL_LINE \"tcp:127.0.0.1:1\", port 2): tcp:127.0.0.1:1: Connection refused"}},
      {"a descriptor that is not open",
       {"TIDWEL.CFG"},
       {"TIDEWELL_LINE=fd:57"},
       doorSysNode,
       {"the caller's line could not be opened (TIDEWELL_LINE \"fd:57\", port 2): descriptor 57: "
        "Bad file descriptor"}},
      {"a device that does not exist",
       {"TIDWEL.CFG"},
       {"TIDEWELL_LINE=tty:/dev/ttyTidewellNone"},
       doorSysNode,
       {"/dev/ttyTidewellNone: No such file or directory"}},
      {"a configuration that is a FIFO",
       {"TIDWEL.CFG"},
       {},
       [](const TempDir& dir) { ASSERT_EQ(::mkfifo(dir.file("TIDWEL.CFG").c_str(), 0600), 0); },
       {"TIDWEL.CFG: not a regular file"}},
      {"a configuration that is a device",
       {"/dev/zero"},
       {},
       [](const TempDir&) {},
       {"/dev/zero: not a regular file"}},
      {"a configuration far too long to be one",
       {"TIDWEL.CFG"},
       {},
       [](const TempDir& dir) {
         // The first four lines are well formed and name a drop file, so length is what is wrong
         // here: 100000 more bytes take the file past the limit of 65536.
         dir.write("TIDWEL.CFG", configFor("DOOR.SYS") + std::string(100000, 'x'));
       },
       {"TIDWEL.CFG: longer than 65536 bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each case keeps one case's files, such as the FIFO named TIDWEL.CFG, from
    // reaching the next.
    TempDir dir;
    c.setUp(dir);
    std::vector<std::string> argv{TIDEWELL_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // Standard error goes to door.log instead of the terminal, so the search below sees what the
    // sysop is told and not what the caller's screen shows.
    PtySession door(argv, dir.path(), c.env, dir.file("door.log"));
    // Waiting comes before reading the log, since the door may still be writing until it has
    // ended.
    EXPECT_EQ(door.waitExit(), door::kFailureExitCode) << door.output();
    const std::string log = dir.read("door.log");
    for (const std::string& t : c.told)
      EXPECT_NE(log.find(t), std::string::npos) << t << "\n" << log;
  }
}

// A whole call is run here, from start to menu to quit, because a path cut at its blank would
// already fail at reading the configuration.
TEST(StartupEndToEnd, ConfigurationPathWithABlankIsTakenAsGiven) {
  TempDir dir;
  dir.write("Harbor BBS/door/TIDWEL.CFG",
            configFor("DOOR.SYS") + calendar_testing::calendarItems(0, 20));
  dir.write("Harbor BBS/door/DOOR.SYS",
            testing_support::crlfLines(testing_support::doorSysFixture()));
  const std::string programDir = dir.file("Harbor BBS/door");
  // The configuration check fails a program directory that lacks these folders, so they are made,
  // empty, before the door starts.
  for (const char* folder : {"USERS", "AFILES", "ACTIVITY", "BULLETIN"})
    std::filesystem::create_directories(programDir + "/" + folder);
  // Without the recursive option, copy makes the target folder and takes the files directly inside
  // SCREENS, but nothing from deeper folders.
  std::filesystem::copy(std::string(TIDEWELL_SOURCE_DIR) + "/examples/bbs/SCREENS",
                        programDir + "/SCREENS");
  // The path is one element of the argument list, blank included, and another argument follows it.
  // A door that split the path at the blank, or joined it with what comes after, would look for a
  // file that is not there.
  PtySession door({TIDEWELL_BINARY, programDir + "/TIDWEL.CFG", "/FD"}, programDir);
  // An assertion, because the key sent next means "quit" only once the menu is up.
  ASSERT_TRUE(calendar_testing::reachMenu(door)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_NE(door.output().find("Harbor Light BBS"), std::string::npos);  // line 2 was read
}

}  // namespace
