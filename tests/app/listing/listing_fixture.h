// A call of the calendar on the door's fakes for the listing's tests: a program directory with
// USERS, AFILES, SCREENS (with a small EVNTVIEW screen: its labels in columns 1 to 9 of rows 9
// to 12, "Phone :" at column 41 of row 10) and the activity log, scripted keys, and the screen at
// every wait.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/call/calendar_call.h"
#include "app/events/events_file.h"
#include "app/logs/activity_log.h"
#include "base/files.h"
#include "door/console/renderer.h"
#include "tests/support/door_fixture.h"

namespace listing_testing {

// The caller's screen as text (rows 1-23, trailing blanks removed), kept at each wait of the
// door whenever it changed since the last one: what the caller saw at each prompt.
class ScreenLog : public door::Renderer {
 public:
  void render(const door::Console& console) override;
  std::vector<std::vector<std::string>> screens;
};

// The text of console row `row` in a screen, "" beyond its end.
std::string rowOf(const std::vector<std::string>& screen, int row);

struct ListingFixture {
  testing_support::DoorFixture f;
  app::CalendarCall call{f.d};
  ScreenLog screens;

  ListingFixture();
  // Appends the events in this order (positions 1, 2, ...).
  void addEvents(const std::vector<app::events::EventRecord>& events);
  // The caller's keys, each a second after the one before, so that no flush of waiting input
  // takes one that belongs to a later prompt.
  void keys(const std::vector<std::string>& typed);
  // The activity log's lines after the two entry lines.
  std::vector<std::string> activityLines() const;
  // The first screen kept that shows `text` on row `row`; fails the test when none does.
  const std::vector<std::string>& screenWith(int row, const std::string& text) const;

 private:
  int64_t nextKeyMs_ = 1000;
};

inline void ScreenLog::render(const door::Console& console) {
  std::vector<std::string> screen;
  for (int row = 1; row <= door::kTextRows; ++row) {
    std::string s;
    for (int col = 1; col <= door::kConsoleCols; ++col)
      s += static_cast<char>(console.at(row, col).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    screen.push_back(s);
  }
  if (screens.empty() || screens.back() != screen) screens.push_back(std::move(screen));
}

inline std::string rowOf(const std::vector<std::string>& screen, int row) {
  return row >= 1 && static_cast<size_t>(row) <= screen.size() ? screen[row - 1] : "";
}

inline ListingFixture::ListingFixture() {
  for (const char* dir : {"USERS", "AFILES", "SCREENS", "LOGS"})
    std::filesystem::create_directories(f.home.file(dir));
  for (const char* kind : {"ANS", "ASC"}) {
    std::string screen = std::string("EVNTVIEW.") + kind + "\r\n";
    for (int row = 2; row <= 8; ++row) screen += "\r\n";
    screen +=
        "Event   :\r\nContact :" + std::string(31, ' ') + "Phone :\r\nWhen    :\r\nWhere   :\r\n";
    f.home.write(std::string("SCREENS/EVNTVIEW.") + kind, screen);
  }
  call.paths = app::events::eventsPaths(f.home.path());
  call.screensDirectory = f.home.path() + "\\SCREENS";
  call.activityLog = app::logs::openActivityLog(
      {.directory = f.home.file("LOGS"), .workDirectory = f.home.path(), .userName = "JANE DOE"});
  f.d.platform.renderer.borrow(screens);
}

inline void ListingFixture::addEvents(const std::vector<app::events::EventRecord>& events) {
  for (app::events::EventRecord r : events) app::events::appendRecord(call.paths, r);
}

inline void ListingFixture::keys(const std::vector<std::string>& typed) {
  for (const std::string& k : typed) {
    f.line.type(k, nextKeyMs_);
    nextKeyMs_ += 1000;
  }
}

inline std::vector<std::string> ListingFixture::activityLines() const {
  std::vector<std::string> lines = base::files::readLines(f.home.file("LOGS/ACTIVITY.001"));
  lines.erase(lines.begin(), lines.begin() + std::min<size_t>(2, lines.size()));
  return lines;
}

inline const std::vector<std::string>& ListingFixture::screenWith(int row,
                                                                  const std::string& text) const {
  for (const std::vector<std::string>& s : screens.screens)
    if (rowOf(s, row).find(text) != std::string::npos) return s;
  ADD_FAILURE() << "no screen shows \"" << text << "\" on row " << row;
  static const std::vector<std::string> kNone;
  return kNone;
}

}  // namespace listing_testing
