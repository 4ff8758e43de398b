// The built door served on a TCP connection with telnet on, and Debian's telnet client at the
// other end (run on a pseudo-terminal and driven like a caller's terminal); and the same door
// on a pseudo-terminal, where telnet is never spoken.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/events/event_record.h"
#include "base/convert.h"
#include "base/dates.h"
#include "tests/app/calendar_node.h"
#include "tests/app/telnet_served.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/pty_session.h"

namespace {

using calendar_testing::CalendarNode;
using calendar_testing::reachMenu;
using testing_support::PtySession;

// The first test looks for this file and is skipped where it is absent; the second drives the door
// directly and needs no client.
constexpr const char* kTelnetClient = "/usr/bin/telnet";

using calendar_testing::kDoorSys;

using Listener = testing_support::LoopbackListener;
using calendar_testing::ServedDoor;

// Ends each answer with a carriage return, so {"12", "", "24"} becomes "12\r\r24\r": an empty
// answer is the Enter key alone.
std::string fieldKeys(const std::vector<std::string>& answers) {
  std::string keys;
  for (const std::string& a : answers) keys += a + "\r";
  return keys;
}

// Byte 255 opens every telnet command, so as plain data it travels doubled. The event's name
// carries one to show that the client's pair is stored as a single byte.
TEST(TelnetEndToEnd, ACallerOnARealTelnetClientReachesTheMenuAndAddsAnEventWithByte255) {
  if (!std::filesystem::exists(kTelnetClient)) GTEST_SKIP() << "no telnet client installed";
  CalendarNode node;
  node.dir.write("DOOR.SYS", kDoorSys);
  // Must be listening before the client starts, or the connection would be refused; the client is
  // told the port it holds.
  Listener listener;
  ASSERT_NE(listener.port, 0);
  // The options ask for eight-bit data both ways, turn off the escape character, ignore the user's
  // telnetrc and prevent automatic login, so keys pass through untouched.
  PtySession caller(
      {kTelnetClient, "-8", "-E", "-c", "-K", "127.0.0.1", std::to_string(listener.port)},
      node.dir.path());
  const int connection = listener.accept(10000);
  ASSERT_GE(connection, 0) << caller.output();
  // The door's process has its own copy of the connection. This one is closed right after the
  // start, or the connection would stay open when the door ends and the client would never quit.
  ServedDoor door(connection, node.dir.path(), node.dir.file("door.err"));
  ::close(connection);

  ASSERT_TRUE(reachMenu(caller)) << caller.output();
  caller.send("a");
  ASSERT_TRUE(caller.waitFor("Event Name :")) << caller.output();
  // Among the answers, 12, 24 and the year make the start date, 18 and 30 the start time; the
  // checks below read them back. The closing "n" is a single key, sent without a carriage return.
  caller.send(fieldKeys({"Harbor \xFF Lights", "", "", "12", "24",
                         std::to_string(calendar_testing::comingYear()), "1", "18", "30", "Dock",
                         "Lanterns", ""}) +
              "n");
  ASSERT_TRUE(caller.waitFor("Selection", 20000, 2)) << caller.output();
  caller.send("q");
  caller.waitExit();  // the client ends when the door closes the connection
  EXPECT_EQ(door.exitCode(), 0) << node.dir.read("door.err");

  const std::string stored = node.dir.read("USERS/TIDWEL.DAT");
  // One record fills 512 bytes, so the size shows that exactly one event was stored before it is
  // decoded.
  ASSERT_EQ(stored.size(), 512u);
  const app::events::EventRecord got = app::events::decodeRecord(stored);
  EXPECT_EQ(base::trim(got.eventName), "Harbor \xFF Lights");  // one byte, no telnet byte beside it
  EXPECT_EQ(base::trim(got.location), "Dock");
  EXPECT_EQ(got.startDate, base::dateSerial(calendar_testing::comingYear(), 12, 24));
  EXPECT_EQ(got.startTime, base::timeSerial(18, 30, 0));
}

TEST(TelnetEndToEnd, OnAPseudoTerminalTheDoorSendsNoTelnetAndTellsTheSysop) {
  CalendarNode node;
  node.dir.write("DOOR.SYS", kDoorSys);
  // Telnet is asked for in the environment although the line is a terminal; the setting has to
  // give way to the kind of line.
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path(), {"TIDEWELL_TELNET=1"},
                  node.dir.file("door.err"));
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  // A telnet command cannot be sent without byte 255, so its absence from the output rules them
  // all out.
  EXPECT_EQ(door.output().find('\xFF'), std::string::npos);
  EXPECT_NE(node.dir.read("door.err").find("telnet is not spoken"), std::string::npos)
      << node.dir.read("door.err");
}

}  // namespace
