// A BBS node's program directory for the built door end to end: TIDWEL.CFG with the calendar's
// items, the sample screens, the USERS, AFILES, ACTIVITY and BULLETIN folders; and the caller's
// steps from the ANSI query to the main menu's prompt.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace calendar_testing {

// The door framework's four lines for DOOR.SYS.
inline const std::string kFrameworkLines =
    "DOOR.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n";

// A DOOR.SYS for JANE DOE on node 2: security level 20 (line 15), colour graphics "GR" (line
// 20), default protocol Z (line 27).
inline const std::string kDoorSys =
    "COM1:\r\n38400\r\n8\r\n2\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nJANE DOE\r\nPORT TOWNSEND, WA\r\n"
    "360-555-0142\r\n360-555-0199\r\nSECRET\r\n20\r\n42\r\n12/18/26\r\n3600\r\n60\r\nGR\r\n24\r\n"
    "N\r\n1,2,3\r\n1\r\n12/31/27\r\n17\r\nZ\r\n3\r\n11\r\n0\r\n2048\r\n";

// kDoorSys for the same caller on node `n` (line 4): one of several nodes sharing a directory.
inline std::string doorSysOfNode(int n) {
  std::vector<std::string> lines = base::files::splitLines(kDoorSys);
  lines[3] = std::to_string(n);
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

inline std::string calendarItems(int accessLevel, int editLevel) {
  return "0\r\n" + std::to_string(accessLevel) + "\r\n" + std::to_string(editLevel) +
         "\r\nNONE\r\nBULLETIN\\EVENTS.ANS\r\nBULLETIN\\EVENTS.ASC\r\nOTHER\r\nACTIVITY\r\nY\r\n"
         "BULLETIN\\EVENTS.TXT\r\nSCREENS\\EVTHEAD.TXT\r\n\"Coming events\"\r\n\"Post yours\"\r\n";
}

// A program directory with the sample screens; `firstLine` is the configuration's first line
// and more of the framework's lines when it holds line ends.
struct CalendarNode {
  testing_support::TempDir dir;
  explicit CalendarNode(int accessLevel = 0, int editLevel = 20) {
    for (const char* folder : {"USERS", "AFILES", "ACTIVITY", "BULLETIN"})
      std::filesystem::create_directories(dir.file(folder));
    std::filesystem::copy(std::string(TIDEWELL_SOURCE_DIR) + "/examples/bbs/SCREENS",
                          dir.file("SCREENS"));
    configure(kFrameworkLines, accessLevel, editLevel);
  }
  void configure(const std::string& frameworkLines, int accessLevel, int editLevel) const {
    dir.write("TIDWEL.CFG", frameworkLines + calendarItems(accessLevel, editLevel));
  }
  // The activity logs of every node, one after the other.
  std::string activityLog() const {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("ACTIVITY")))
      all += dir.read("ACTIVITY/" + entry.path().filename().string());
    return all;
  }
};

// A node whose BBS wrote kDoorSys and whose calendar holds `events` events ("Event 1" on
// 1 January of the coming year, "Event 2" on the 2nd, ...).
struct CallerNode : CalendarNode {
  explicit CallerNode(int accessLevel = 0, int editLevel = 20, int events = 2)
      : CalendarNode(accessLevel, editLevel) {
    dir.write("DOOR.SYS", kDoorSys);
    std::string bytes;
    for (int i = 1; i <= events; ++i) {
      app::events::EventRecord r = event("Event " + std::to_string(i), comingYear(), 1, i);
      r.recordNumber = static_cast<int16_t>(i);
      bytes += app::events::encodeRecord(r);
    }
    dir.write("USERS/TIDWEL.DAT", bytes);
  }
  // The drop file as the door left it.
  std::vector<std::string> lines() const { return base::files::splitLines(dir.read("DOOR.SYS")); }
  // Record n of the events file.
  app::events::EventRecord record(int n) const {
    return app::events::decodeRecord(
        dir.read("USERS/TIDWEL.DAT").substr(static_cast<size_t>(n - 1) * 512, 512));
  }
};

// The caller's side from the start to the menu's prompt: answers the ANSI query, passes the
// welcome and special screens' pauses. False (with the reason in the test's output) when the
// prompt did not come.
inline bool reachMenu(testing_support::PtySession& door) {
  if (!door.waitFor("\x1b[6n")) return false;
  door.answerAnsiQueries();
  for (size_t pause = 1; pause <= 2; ++pause) {
    if (!door.waitFor("to Continue", 10000, pause)) return false;
    door.send("\r");
  }
  return door.waitFor("Selection");
}

// Nodes 1 to `count` of the program directory `dir`, each with its own NODEn.CFG naming its
// NODEn/DOOR.SYS, started at once on their pseudo-terminals with `env` added.
inline std::vector<std::unique_ptr<testing_support::PtySession>> startNodes(
    const testing_support::TempDir& dir, int count, const std::vector<std::string>& env = {}) {
  std::vector<std::unique_ptr<testing_support::PtySession>> doors;
  for (int n = 1; n <= count; ++n) {
    const std::string folder = "NODE" + std::to_string(n);
    dir.write(folder + "/DOOR.SYS", doorSysOfNode(n));
    dir.write(folder + ".CFG", folder + "/DOOR.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n" +
                                   calendarItems(0, 20));
  }
  for (int n = 1; n <= count; ++n)
    doors.push_back(std::make_unique<testing_support::PtySession>(
        std::vector<std::string>{TIDEWELL_BINARY, "NODE" + std::to_string(n) + ".CFG"}, dir.path(),
        env));
  return doors;
}

// A local call asks nothing of the caller's terminal: past the welcome's and the special
// screen's pauses to the menu. The console's renderer draws only cells that changed, so the
// second pause prompt, drawn where the first stood, is waited for by the special screen's title.
inline bool reachLocalMenu(testing_support::PtySession& door) {
  for (const char* screen : {"Welcome aboard", "Notices"}) {
    if (!door.waitFor(screen) || !door.waitFor("Continue")) return false;
    door.send("\r");
  }
  return door.waitFor("Selection");
}

// The text the caller's terminal would show from `bytes`, without the escape sequences.
inline std::string withoutEscapes(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
      continue;
    }
    out += bytes[i];
  }
  return out;
}

}  // namespace calendar_testing
