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

}  // namespace
