// The built door as the unprivileged user a BBS runs it as, in the usual install: the screens and
// the sysop's own files belong to the sysop and may only be read, while the program directory,
// USERS, AFILES and the bulletin and log folders are the door's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/events/event_record.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"

namespace {

using calendar_testing::reachMenu;
using testing_support::PtySession;

constexpr uid_t kNobody = 65534;

// Gives the door's user the path and, for a folder, all below it.
void giveToTheDoor(const std::string& path) {
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
  if (!std::filesystem::is_directory(path)) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
}

TEST(PermissionsEndToEnd, ACallRunsWithTheScreensAndTheSysopsFilesReadOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the door as another user";
  calendar_testing::CallerNode node;
  node.dir.write("SYSOP.CL", "SAM SYSOP\r\n");
  node.dir.write("HI2LO.SRT", "");
  // The door runs a copy of the program from its own folder, wherever the build folder sits.
  const std::string program = node.dir.file("BIN/tidewell");
  std::filesystem::create_directories(node.dir.file("BIN"));
  std::filesystem::copy_file(TIDEWELL_BINARY, program);
  for (const char* mine : {"", "USERS", "AFILES", "ACTIVITY", "BULLETIN", "DOOR.SYS", "BIN"})
    giveToTheDoor(node.dir.file(mine));
  // The sysop's: root's, and read-only besides.
  for (const char* file : {"TIDWEL.CFG", "SYSOP.CL", "HI2LO.SRT"})
    ASSERT_EQ(::chmod(node.dir.file(file).c_str(), 0444), 0);
  for (const auto& entry : std::filesystem::directory_iterator(node.dir.file("SCREENS")))
    ASSERT_EQ(::chmod(entry.path().c_str(), 0444), 0);
  ASSERT_EQ(::chmod(node.dir.file("SCREENS").c_str(), 0555), 0);

  PtySession door({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program,
                   "TIDWEL.CFG"},
                  node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();  // the welcome and the special screen
  door.send("v");
  ASSERT_TRUE(door.waitFor("uit : ")) << door.output();
  EXPECT_NE(door.output().find("Event 2"), std::string::npos);
  door.send("q");
  ASSERT_TRUE(door.waitFor("Selection", 10000, 2)) << door.output();
  door.send("a");
  ASSERT_TRUE(door.waitFor("Event Name")) << door.output();
  const std::string year = std::to_string(calendar_testing::comingYear());
  for (const std::string answer : {"Tide Pool Walk", "", "", "7", "4", year.c_str(), "1", "9", "30",
                                   "North Beach", "Boots", ""})
    door.send(answer + "\r");
  ASSERT_TRUE(door.waitFor("to Continue", 10000, 3)) << door.output();
  door.send("\r");
  ASSERT_TRUE(door.waitFor("Selection", 10000, 3)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0) << door.output();

  EXPECT_EQ(node.record(3).eventName.substr(0, 14), "Tide Pool Walk");
  EXPECT_NE(node.dir.read("BULLETIN/EVENTS.TXT").find("Tide Pool Walk"), std::string::npos);
  EXPECT_EQ(node.lines().size(), 32u);  // the drop file written back
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("PRTICO.ERR"))) << node.dir.read("PRTICO.ERR");
  EXPECT_EQ(node.dir.read("SYSOP.CL"), "SAM SYSOP\r\n");
}

}  // namespace
