// Several nodes of the built door sharing one program directory at once: each reaches the menu
// past screens that are not there and adds an event, and every record comes out whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "base/convert.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"

namespace {

using testing_support::PtySession;

// The doors run side by side against one USERS/TIDWEL.DAT; the checks at the end read that file
// directly, after every door has exited.
TEST(SharedNodesEndToEnd, SixNodesWithoutASpecialScreenEachAddAnEvent) {
  constexpr int kNodes = 6;
  calendar_testing::CalendarNode node;
  for (const char* gone : {"SCREENS/SPECIAL.ANS", "SCREENS/SPECIAL.ASC"})
    std::filesystem::remove(node.dir.file(gone));
  auto doors = calendar_testing::startNodes(node.dir, kNodes);
  // Only the welcome's pause: with no special screen there is no second one.
  for (auto& door : doors) {
    // ESC[6n asks the terminal for its cursor position; the test plays the terminal, so it replies
    // before it looks for the pause.
    ASSERT_TRUE(door->waitFor("\x1b[6n")) << door->output();
    door->answerAnsiQueries();
    ASSERT_TRUE(door->waitFor("to Continue")) << door->output();
    door->send("\r");
  }
  // Every node is at the menu before the first one adds, so all six calls are open together.
  for (auto& door : doors) ASSERT_TRUE(door->waitFor("Selection")) << door->output();
  const std::string year = std::to_string(calendar_testing::comingYear());
  // No wait for a save here: the next node starts while earlier ones may still be working through
  // their answers, so saves can overlap.
  for (int n = 1; n <= kNodes; ++n) {
    PtySession& door = *doors[static_cast<size_t>(n - 1)];
    door.send("a");
    ASSERT_TRUE(door.waitFor("Event Name")) << door.output();
    // An empty string sends a bare Enter. Node 3 types "Node 3 regatta", then month 8 and day 3,
    // so each event differs by name and day.
    for (const std::string& answer :
         {"Node " + std::to_string(n) + " regatta", std::string(), std::string(), std::string("8"),
          std::to_string(n), year, std::string("1"), std::string("10"), std::string("0"),
          std::string("Harbor"), std::string("Sails"), std::string()})
      door.send(answer + "\r");
  }
  for (auto& door : doors) {
    // The 2 asks for the second showing, since the welcome's pause and the first menu are already
    // in the output.
    ASSERT_TRUE(door->waitFor("to Continue", 10000, 2)) << door->output();
    door->send("\r");
    ASSERT_TRUE(door->waitFor("Selection", 10000, 2)) << door->output();
    door->send("q");
  }
  for (auto& door : doors) EXPECT_EQ(door->waitExit(), 0) << door->output();

  const std::string bytes = node.dir.read("USERS/TIDWEL.DAT");
  // Six records of 512 bytes make 3072; a lost or partly written one would change the size.
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kNodes) * 512);
  std::set<std::string> names;
  for (size_t at = 0; at < bytes.size(); at += 512) {
    const app::events::EventRecord r = app::events::decodeRecord(bytes.substr(at, 512));
    // Numbers follow position, whichever node saved first: offset 1024 gives 1024 / 512 + 1 = 3.
    EXPECT_EQ(r.recordNumber, static_cast<int16_t>(at / 512 + 1));
    EXPECT_EQ(base::trim(r.location), "Harbor");
    names.insert(base::trim(r.eventName));
  }
  // The set drops duplicates, so six names mean that each node's event is there once.
  EXPECT_EQ(names.size(), static_cast<size_t>(kNodes));
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("PRTICO.ERR")));
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("SCREENS/SPECIAL.ANS")));  // never made
}

}  // namespace
