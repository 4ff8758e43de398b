// A calendar call on the door fixture: a program directory with USERS, AFILES, ACTIVITY and
// SCREENS, the sample configuration's settings, the activity log open, and events to add.
#pragma once

#include <filesystem>
#include <string>

#include "app/call/calendar_call.h"
#include "app/events/events_file.h"
#include "app/logs/activity_log.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/door_fixture.h"

namespace calendar_testing {

struct CallFixture : testing_support::DoorFixture {
  app::CalendarCall call{.d = d};

  CallFixture() {
    for (const char* dir : {"USERS", "AFILES", "ACTIVITY", "SCREENS", "BULLETIN"})
      std::filesystem::create_directories(home.file(dir));
    // Menu screens that say on row 2 which one was shown (a missing one costs a 2-second message).
    for (const char* screen : {"EVTMENU", "EVTMENU1", "EVTMENU2", "INSTRUCT"}) {
      home.write(std::string("SCREENS/") + screen + ".ANS", "\r\n" + std::string(screen) + " IN COLOUR\r\n");
      home.write(std::string("SCREENS/") + screen + ".ASC", "\r\n" + std::string(screen) + " PLAIN\r\n");
    }
    call.paths = app::events::eventsPaths(home.path());
    call.screensDirectory = home.path() + "\\SCREENS";
    call.settings = {.accessSecurityLevel = 0,
                     .editSecurityLevel = 20,
                     .ripOption = "NONE",
                     .ansiBulletinFile = "BULLETIN\\EVENTS.ANS",
                     .asciiBulletinFile = "BULLETIN\\EVENTS.ASC",
                     .bbsType = "OTHER",
                     .activityLogDirectory = "ACTIVITY",
                     .eventsListOption = "N",
                     .asciiBulletinFirstLine = "Coming events",
                     .bulletinLastLine = "Post yours"};
    call.startupColor = d.caller.color;
    d.caller.securityLevel = 20;
    d.caller.comPortText = "COM1:";
    call.activityLog = app::logs::openActivityLog(
        {.directory = "ACTIVITY", .nodeNumber = 1, .userName = d.caller.userName});
  }

  // Appends events named "Event 1" ... starting on the days after the fixture's date.
  void addEvents(int count) {
    for (int i = 1; i <= count; ++i) {
      app::events::EventRecord r = event("Event " + std::to_string(i), 2026, 12, 23 + i);
      app::events::appendRecord(call.paths, r);
    }
  }
  std::string activityLog() const { return home.read("ACTIVITY/ACTIVITY.001"); }
  bool exists(const std::string& name) const { return std::filesystem::exists(home.file(name)); }
};

}  // namespace calendar_testing
