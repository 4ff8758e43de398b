// The built door after a call that changed the calendar, however the call ends: the bulletins
// and the events list are brought up to date before the door exits, or owed to the next call
// when the disk refuses them; a file the calendar cannot save is told to the caller, and the
// call still ends as a normal one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"

namespace {

using calendar_testing::reachMenu;
using calendar_testing::withoutEscapes;
using testing_support::PtySession;

namespace fs = std::filesystem;

constexpr const char* kAdded = "Harbor Lights Festival";

struct Node : calendar_testing::CallerNode {
  Node() : CallerNode(0, 20, 2) {}
  bool holds(const std::string& file, const std::string& text) const {
    return fs::exists(dir.file(file)) && dir.read(file).find(text) != std::string::npos;
  }
  // The added event in the colour bulletin and in the events list.
  bool bulletinsHoldTheEvent() const {
    return holds("BULLETIN/EVENTS.ANS", kAdded) && holds("BULLETIN/EVENTS.TXT", kAdded);
  }
  bool owed() const { return fs::exists(dir.file("USERS/TIDWEL.OWE")); }
};

// From the menu: the A command with a whole event, and back at the menu.
bool addEvent(PtySession& door) {
  door.send("a");
  if (!door.waitFor("Event Name")) return false;
  const std::string year = std::to_string(calendar_testing::comingYear());
  for (const std::string& answer :
       {std::string(kAdded), std::string(), std::string(), std::string("12"), std::string("30"),
        year, std::string("3"), std::string("18"), std::string("30"), std::string("Town Dock"),
        std::string("Bring a lantern"), std::string()})
    door.send(answer + "\r");
  // The pause after the event is saved, after the welcome's and the special screen's.
  if (!door.waitFor("to Continue", 10000, 3)) return false;
  door.send("\r");
  return door.waitFor("Selection", 10000, 2);
}

// Every write of the door from now on that would take a file past `bytes` is refused, as a
// full disk refuses it.
void fillTheDisk(pid_t door, rlim_t bytes) {
  const struct rlimit limit { bytes, bytes };
  ASSERT_EQ(::prlimit(door, RLIMIT_FSIZE, &limit, nullptr), 0) << std::strerror(errno);
}

TEST(CallEndEndToEnd, AnEventAddedBeforeAHangUpReachesTheBulletinsOrIsOwedToTheNextCall) {
  struct Case {
    const char* name;
    int sig;  // 0: the caller hangs up
    bool diskFull;
  } cases[] = {{"a hang-up", 0, false},
               {"the BBS's SIGTERM", SIGTERM, false},
               {"a hang-up with the disk full", 0, true}};
  for (const auto& [name, sig, diskFull] : cases) {
    SCOPED_TRACE(name);
    Node node;
    {
      PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
      ASSERT_TRUE(reachMenu(door)) << door.output();
      ASSERT_TRUE(addEvent(door)) << withoutEscapes(door.output());
      if (diskFull) fillTheDisk(door.pid(), 0);
      if (sig != 0)
        door.signal(sig);
      else
        door.hangUp();
      EXPECT_NE(door.waitExit(), -1);
    }
    ASSERT_EQ(node.record(3).eventName.substr(0, 22), kAdded);
    if (!diskFull) {
      EXPECT_TRUE(node.bulletinsHoldTheEvent());
      EXPECT_FALSE(node.owed());
      EXPECT_TRUE(fs::exists(node.dir.file("CHANGE.FIL")));
      continue;
    }
    EXPECT_FALSE(node.holds("BULLETIN/EVENTS.ANS", kAdded));
    ASSERT_TRUE(node.owed());
    // The next call writes them as it starts, before its caller reaches the menu.
    PtySession next({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(reachMenu(next)) << next.output();
    EXPECT_TRUE(node.bulletinsHoldTheEvent());
    EXPECT_FALSE(node.owed());
    EXPECT_NE(node.activityLog().find("$ Wrote the bulletins an earlier call or import left owed."),
              std::string::npos)
        << node.activityLog();
    next.send("q");
    EXPECT_EQ(next.waitExit(), 0);
  }
}

// The bulletins' folder gone at Q or G: the caller is told, the call ends with its farewell, its
// exit code and the drop file written back; the activity log and standard error say what failed.
TEST(CallEndEndToEnd, BulletinsThatCannotBeWrittenAtQOrGAreToldAndTheCallEndsNormally) {
  struct Case {
    const char* key;
    int exitCode;
    const char* farewell;
  } cases[] = {{"q", 0, "Thank you for using"}, {"g", 62, "Thanks for calling"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Node node;
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path(), {},
                    node.dir.file("door.log"));
    ASSERT_TRUE(reachMenu(door)) << door.output();
    ASSERT_TRUE(addEvent(door)) << withoutEscapes(door.output());
    fs::remove_all(node.dir.file("BULLETIN"));
    door.send(c.key);
    EXPECT_EQ(door.waitExit(), c.exitCode);
    const std::string seen = withoutEscapes(door.output());
    EXPECT_NE(seen.find("Sorry, the calendar could not be saved (Path not found)."),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("The sysop has been told."), std::string::npos);
    EXPECT_GT(seen.find(c.farewell), seen.find("The sysop has been told.")) << "then the farewell";
    EXPECT_NE(seen.find(c.farewell), std::string::npos);
    EXPECT_EQ(node.lines().size(), 32u);  // the drop file is written back
    EXPECT_NE(node.activityLog().find("! The bulletins could not be written, error 76 (Path not "
                                      "found); the next call or import writes them."),
              std::string::npos)
        << node.activityLog();
    const std::string log = node.dir.read("door.log");
    EXPECT_NE(log.find("the bulletins could not be written: "), std::string::npos) << log;
    EXPECT_NE(log.find("EVENTS."), std::string::npos) << "the file is named: " << log;
    EXPECT_TRUE(node.owed());
    EXPECT_FALSE(fs::exists(node.dir.file("PRTICO.ERR")));
  }
}

// The pack after K cannot be written (here its backup, TIDWEL.OLD, is a folder): the caller is
// told, the call ends as a normal one, and the kill stays marked for a later pack.
TEST(CallEndEndToEnd, APackAfterKillsThatCannotBeWrittenIsToldAndTheCallEndsNormally) {
  Node node;
  node.dir.write("SYSOP.CL", "JANE DOE\r\n");  // the caller may kill every event
  fs::create_directories(node.dir.file("USERS/TIDWEL.OLD"));
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path(), {}, node.dir.file("door.log"));
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("k");
  // Each answer is read at row 6, column 48, once the keys typed before are flushed.
  const std::string answerPlace = "\x1b[6;48f";
  ASSERT_TRUE(door.waitFor(answerPlace)) << withoutEscapes(door.output());
  door.send("y");
  ASSERT_TRUE(door.waitFor(answerPlace, 10000, 2)) << withoutEscapes(door.output());
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  const std::string seen = withoutEscapes(door.output());
  EXPECT_NE(seen.find("Sorry, the calendar could not be saved (Path/File access error)."),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(node.lines().size(), 32u);
  EXPECT_NE(node.activityLog().find("! The events file could not be packed after kills, error 75"),
            std::string::npos)
      << node.activityLog();
  const std::string log = node.dir.read("door.log");
  EXPECT_NE(log.find("The events file could not be packed after kills: "), std::string::npos)
      << log;
  EXPECT_NE(log.find("TIDWEL.OLD"), std::string::npos) << log;
  EXPECT_EQ(node.record(1).deletedFlag, -1);  // killed, and still in the file
  EXPECT_FALSE(fs::exists(node.dir.file("PRTICO.ERR")));
}

}  // namespace
