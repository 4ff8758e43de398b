// The shipped per-connection script (packaging/tidewell-call) on TCP connections as systemd's
// socket unit, socat and inetd hand it one: Debian's telnet client at each caller's end, each
// caller asked their name once and put on a free node of a program directory --init made, with
// rights to add but none over another caller's events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "app/events/event_record.h"
#include "base/convert.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/app/telnet_served.h"
#include "tests/app/tools/tool_run.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

constexpr const char* kTelnetClient = "/usr/bin/telnet";

// The script as the build configured it, beside the program.
std::string callScript() {
  return std::filesystem::path(TIDEWELL_BINARY).parent_path().string() + "/packaging/tidewell-call";
}

// A telnet caller connected to the listener, with the script serving the connection.
struct TelnetCaller {
  PtySession client;
  std::unique_ptr<calendar_testing::ServedDoor> call;
  // The script serves the connection as a socket unit starts it: the connection as its standard
  // input and output, the program directory as its argument, the built door as its program.
  TelnetCaller(const testing_support::LoopbackListener& listener, const std::string& programDir,
               const std::string& stderrPath, const std::string& nodes = "8")
      : client({kTelnetClient, "-8", "-E", "-c", "-K", "127.0.0.1", std::to_string(listener.port)},
               programDir) {
    const int connection = listener.accept(10000);
    if (connection < 0) return;
    call = std::make_unique<calendar_testing::ServedDoor>(
        connection, programDir, stderrPath,
        std::vector<std::string>{"/bin/sh", callScript(), programDir},
        std::vector<std::string>{std::string("TIDEWELL_PROGRAM=") + TIDEWELL_BINARY,
                                 "TIDEWELL_NODES=" + nodes});
    ::close(connection);
  }
};

// The lines of a drop file.
std::vector<std::string> linesOf(const std::string& path) {
  return base::files::readLines(path);
}

TEST(CallScriptEndToEnd, EachTelnetCallerIsAskedTheirNameAndGetsANodeOfTheirOwnAndNoSysopRights) {
  if (!std::filesystem::exists(kTelnetClient)) GTEST_SKIP() << "no telnet client installed";
  TempDir dir;
  const std::string program = dir.file("tidewell");
  std::string out;
  ASSERT_EQ(calendar_testing::runTool({"--init", program}, dir.path(), out), 0) << out;
  testing_support::LoopbackListener listener;
  ASSERT_NE(listener.port, 0);
  TelnetCaller ada(listener, program, dir.file("ada.err"));
  ASSERT_TRUE(ada.call) << ada.client.output();
  ASSERT_TRUE(ada.client.waitFor("Your name (first and last): ")) << ada.client.output();
  ada.client.send("\r");  // no name: asked again
  ASSERT_TRUE(ada.client.waitFor("Your name (first and last): ", 10000, 2)) << ada.client.output();
  ada.client.send("Ada  Lovelace \r");
  ASSERT_TRUE(calendar_testing::reachMenu(ada.client))
      << ada.client.output() << dir.read("ada.err");

  // Ada adds an event, three weeks from now.
  const std::time_t then = calendar_testing::hostSecond() + 21 * 86400;
  std::tm day{};
  ::localtime_r(&then, &day);
  ada.client.send("a");
  ASSERT_TRUE(ada.client.waitFor("Event Name :")) << ada.client.output();
  std::string keys;
  for (const std::string& a :
       {std::string("Harbor Lights"), std::string(), std::string(), std::to_string(day.tm_mon + 1),
        std::to_string(day.tm_mday), std::to_string(day.tm_year + 1900), std::string("1"),
        std::string("18"), std::string("30"), std::string("Dock"), std::string("Lanterns"),
        std::string()})
    keys += a + "\r";
  ada.client.send(keys + "n");
  ASSERT_TRUE(ada.client.waitFor("Selection", 20000, 2)) << ada.client.output();
  const std::string stored = base::files::readAll(program + "/USERS/TIDWEL.DAT");
  ASSERT_EQ(stored.size(), 512u);
  EXPECT_EQ(base::trim(app::events::decodeRecord(stored).postedBy), "ADA LOVELACE");

  // A second caller while the first is on: the next node, and the full menu.
  TelnetCaller grace(listener, program, dir.file("grace.err"));
  ASSERT_TRUE(grace.call) << grace.client.output();
  ASSERT_TRUE(grace.client.waitFor("Your name (first and last): ")) << grace.client.output();
  grace.client.send("Grace Hopper\r");
  ASSERT_TRUE(calendar_testing::reachMenu(grace.client)) << grace.client.output();

  const std::vector<std::string> first = linesOf(program + "/node1/DOOR32.SYS");
  const std::vector<std::string> second = linesOf(program + "/node2/DOOR32.SYS");
  ASSERT_EQ(first.size(), 11u);
  ASSERT_EQ(second.size(), 11u);
  EXPECT_EQ(first[0], "2");  // telnet, on the connection
  EXPECT_EQ(first[4], "0");  // user record: never 1, the sysop's
  EXPECT_EQ(first[5], "Ada Lovelace");
  EXPECT_EQ(first[7], "20");  // item 3 of the new TIDWEL.CFG: may add
  EXPECT_EQ(first[10], "1");
  EXPECT_EQ(second[5], "Grace Hopper");
  EXPECT_EQ(second[4], "0");
  EXPECT_EQ(second[10], "2");

  // With two nodes to hand out, a third caller is told they are busy, and no door starts.
  {
    TelnetCaller third(listener, program, dir.file("third.err"), "2");
    ASSERT_TRUE(third.call);
    EXPECT_TRUE(third.client.waitFor("All 2 lines of the calendar are busy"))
        << third.client.output();
    EXPECT_EQ(third.call->exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(program + "/node3"));
  }

  // Grace may not kill it: she is neither its poster nor a sysop.
  grace.client.send("k");
  ASSERT_TRUE(grace.client.waitFor("Sorry! You are ineligible to Kill listings."))
      << grace.client.output();

  ada.client.send("q");
  ada.client.waitExit();
  EXPECT_EQ(ada.call->exitCode(), 0) << dir.read("ada.err");
  grace.client.send("\r");
  ASSERT_TRUE(grace.client.waitFor("Selection", 10000, 2)) << grace.client.output();
  grace.client.send("q");
  grace.client.waitExit();
  EXPECT_EQ(grace.call->exitCode(), 0) << dir.read("grace.err");

  // With both gone, node 1 is free again.
  TelnetCaller next(listener, program, dir.file("next.err"));
  ASSERT_TRUE(next.call);
  ASSERT_TRUE(next.client.waitFor("Your name (first and last): ")) << next.client.output();
  next.client.send("Ada Lovelace\r");
  ASSERT_TRUE(calendar_testing::reachMenu(next.client)) << next.client.output();
  EXPECT_EQ(linesOf(program + "/node1/DOOR32.SYS")[5], "Ada Lovelace");
  next.client.send("q");
  next.client.waitExit();
}

}  // namespace
