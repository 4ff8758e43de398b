// Transfers end to end with lrzsz at both ends: the built door on a pseudo-terminal runs sz or rz
// from the node's DSZCFG, the caller's side runs rz or sz on the other end of the terminal.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>

#include "app/events/event_record.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using calendar_testing::reachMenu;
using testing_support::PtySession;
using testing_support::TempDir;

using calendar_testing::kDoorSys;

// A node whose one event JANE DOE posted, with lrzsz as its transfer program.
struct TransferNode : calendar_testing::CalendarNode {
  TempDir caller;  // the caller's own folder
  TransferNode() {
    dir.write("DOOR.SYS", kDoorSys);
    dir.write("DSZCFG.2", "LRZSZ\r\n");  // DOOR.SYS names node 2
    app::events::EventRecord r =
        calendar_testing::event("Harbor Lights", calendar_testing::comingYear(), 1, 1);
    r.recordNumber = 1;
    r.postedBy = "JANE DOE";
    r.adFileName = "ADNAMEAA";
    dir.write("USERS/TIDWEL.DAT", app::events::encodeRecord(r));
  }
};

// A transfer takes well under a second; a loaded machine is given far longer.
constexpr int kSessionMs = 45000;

// Waits, without reading the terminal, until the door's transfer program runs and sleeps
// waiting for the caller's side (a caller starts theirs on seeing the door's notice); the
// caller's program then reads everything the door sent from the protocol key on.
bool transferProgramWaiting(const PtySession& door) {
  const std::string doorPid = std::to_string(door.pid());
  for (int tries = 0; tries < 500; ++tries, ::poll(nullptr, 0, 20)) {
    std::string child;
    std::getline(std::ifstream("/proc/" + doorPid + "/task/" + doorPid + "/children"), child, ' ');
    if (child.empty()) continue;
    std::string comm, stat;
    std::getline(std::ifstream("/proc/" + child + "/comm"), comm);
    std::getline(std::ifstream("/proc/" + child + "/stat"), stat);
    const size_t state = stat.rfind(") ");
    if (comm != "tidewell" && state != std::string::npos && stat.substr(state + 2, 1) == "S") {
      return true;
    }
  }
  return false;
}

TEST(TransferEndToEnd, TheCallersSenderUploadsTheAdUnderTheEventsName) {
  TransferNode node;
  const std::string ad = "\x1b[2J\x1b[1;33mHarbor \xDB\xDB Lights\x1b[0m\r\n";
  node.caller.write("PROMO.ANS", ad);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("e");
  ASSERT_TRUE(door.waitFor("dit, ")) << door.output();
  door.send("e");
  ASSERT_TRUE(door.waitFor("Edit which line?")) << door.output();
  door.send("1\r");
  ASSERT_TRUE(door.waitFor("Event Name")) << door.output();
  door.send("Harbor Lights Parade\r");
  ASSERT_TRUE(door.waitFor("Is this correct?")) << door.output();
  door.send("q");
  ASSERT_TRUE(door.waitFor("Upload an ANSI Ad")) << door.output();
  door.send("y");
  ASSERT_TRUE(door.waitFor("Enter filename to upload")) << door.output();
  door.send("promo.ans\r");
  ASSERT_TRUE(door.waitFor("Select protocol")) << door.output();
  door.send("z");
  ASSERT_TRUE(transferProgramWaiting(door));
  EXPECT_EQ(door.runOnMaster({"sz", "-q", "PROMO.ANS"}, node.caller.path(), kSessionMs), 0);
  ASSERT_TRUE(door.waitFor("to Continue", kSessionMs, 3)) << door.output();
  door.send("\r");
  ASSERT_TRUE(door.waitFor("Selection", 10000, 2)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_EQ(node.dir.read("AFILES/ADNAMEAA"), ad);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(node.dir.file("AFILES")))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"ADNAMEAA"});
  EXPECT_NE(node.activityLog().find("      # Uploaded : PROMO.ANS\r\n"), std::string::npos);
}

TEST(TransferEndToEnd, TheCallersReceiverGetsTheEventsListAsItIs) {
  TransferNode node;
  std::string list = "              Tidewell Calendar v2.2\r\n";
  for (int i = 0; i < 200; ++i)
    list += "  Event   : Line " + std::to_string(i) + " \xDB\xFF\x18\r\n";
  node.dir.write("BULLETIN/EVENTS.TXT", list);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("d");
  ASSERT_TRUE(door.waitFor("Select protocol")) << door.output();
  door.send("z");
  ASSERT_TRUE(transferProgramWaiting(door));
  EXPECT_EQ(door.runOnMaster({"rz", "-q", "-y"}, node.caller.path(), kSessionMs), 0);
  EXPECT_EQ(node.caller.read("EVENTS.TXT"), list);
  // The door logs the download once its program has ended; the call then ends with a hang-up,
  // since late bytes of the caller's program may still reach the menu as keys.
  const std::string logged = "* Downloaded: BULLETIN\\EVENTS.TXT via ";
  for (int tries = 0; tries < 750 && node.activityLog().find(logged) == std::string::npos; ++tries)
    ::poll(nullptr, 0, 20);
  EXPECT_NE(node.activityLog().find(logged), std::string::npos) << node.activityLog();
  door.hangUp();
  door.waitExit();
}

}  // namespace
