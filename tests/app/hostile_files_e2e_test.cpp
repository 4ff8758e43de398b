// The built door beside hostile files in its program directory: ads that are a link out of
// AFILES, a link that leads nowhere, a FIFO and a folder. The listing and each event's view go
// on as if the ad were not there, nothing outside AFILES is read or made, and a hang-up still
// ends the call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/door_fixture.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using calendar_testing::reachMenu;
using testing_support::PtySession;

const std::string kSecret = "root:SECRET-HASH-NOBODY-SEES";

// A node whose four events name the hostile ads ADLINKAA to ADDIRAAA.
struct HostileNode : calendar_testing::CallerNode {
  testing_support::TempDir outside;
  HostileNode() : CallerNode(0, 20, 0) {
    outside.write("shadow", kSecret);
    namespace fs = std::filesystem;
    fs::create_symlink(outside.file("shadow"), dir.file("AFILES/ADLINKAA"));
    fs::create_symlink(outside.file("MADE"), dir.file("AFILES/ADGONEAA"));
    EXPECT_EQ(::mkfifo(dir.file("AFILES/ADFIFOAA").c_str(), 0600), 0);
    fs::create_directories(dir.file("AFILES/ADDIRAAA"));
    std::string bytes;
    int16_t n = 0;
    for (const char* ad : {"ADLINKAA", "ADGONEAA", "ADFIFOAA", "ADDIRAAA"}) {
      app::events::EventRecord r = calendar_testing::event(std::string("Hostile ") + ad,
                                                           calendar_testing::comingYear(), 2, ++n);
      r.recordNumber = n;
      r.adFileName = ad;
      bytes += app::events::encodeRecord(r);
    }
    dir.write("USERS/TIDWEL.DAT", bytes);
  }
};

TEST(HostileFilesEndToEnd, AdsThatAreLinksOutFifosOrFoldersAreNotThere) {
  HostileNode node;
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const auto times = static_cast<size_t>(n);
    door.send("v");
    ASSERT_TRUE(door.waitFor("uit : ", 10000, times)) << door.output();
    door.send("z");
    ASSERT_TRUE(door.waitFor("Which listing? : ", 10000, times)) << door.output();
    door.send(std::to_string(n) + "\r");
    // No ad is offered: the view's own pause comes, after the welcome's and the special's.
    ASSERT_TRUE(door.waitFor("to Continue", 10000, 2 + times)) << door.output();
    EXPECT_EQ(door.output().find("view the ANSI Ad"), std::string::npos);
    if (n == 4) break;
    door.send("\r");
    ASSERT_TRUE(door.waitFor("Selection", 10000, 1 + times)) << door.output();
  }
  door.signal(SIGHUP);  // at the view's pause
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_EQ(door.output().find("SECRET-HASH"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(node.outside.file("MADE")));
  EXPECT_EQ(node.outside.read("shadow"), kSecret);
  EXPECT_EQ(node.lines().size(), 32u);  // the drop file written back after the hang-up
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("PRTICO.ERR")));
}

// A record whose texts hold a title-setting OSC, a clear screen, the alternate screen and a
// cursor-position query, as another program or a damaged file could leave them. (The sysop's
// console draws the very bytes the caller gets.)
TEST(HostileFilesEndToEnd, ControlBytesInARecordReachNoScreenLogOrBulletin) {
  const std::string osc = "\x1b]0;pwned\x07";
  app::events::EventRecord r =
      calendar_testing::event("Gala" + osc + "Night", calendar_testing::comingYear(), 3, 1);
  r.location = "Pier\x1b[2JSide";
  r.description = "Dance\x1b[?1049hall\x1b[6nnight";
  r.postedBy = "JANE DOE";
  r.recordNumber = 1;
  calendar_testing::CallerNode node(0, 20, 0);
  node.dir.write("USERS/TIDWEL.DAT", app::events::encodeRecord(r));
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("v");
  ASSERT_TRUE(door.waitFor("uit : ")) << door.output();
  door.send("z");
  ASSERT_TRUE(door.waitFor("Which listing? : ")) << door.output();
  door.send("1\r");
  ASSERT_TRUE(door.waitFor("to Continue", 10000, 3)) << door.output();
  door.send("\r");
  ASSERT_TRUE(door.waitFor("Selection", 10000, 2)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  // The iCalendar file, written from the same records as the bulletins.
  PtySession check({TIDEWELL_BINARY, "--export-ics", "TIDWEL.CFG", "EVENTS.ICS"}, node.dir.path());
  EXPECT_EQ(check.waitExit(), 0) << check.output();

  const std::string seen = door.output() + node.activityLog() + node.dir.read("EVENTS.ICS");
  for (const std::string& sequence : {osc.substr(0, 4), std::string("Pier\x1b"),
                                      std::string("\x1b[?1049h"), std::string("\x1b[6nnight")})
    EXPECT_EQ(seen.find(sequence), std::string::npos) << testing_support::escaped(sequence);
  EXPECT_NE(node.activityLog().find("Gala ]0;pwned Night"), std::string::npos)
      << node.activityLog();
}

}  // namespace
