// The bulletin writer's settings as a call or a tool derives them from the calendar's items.
#pragma once

#include <string>

#include "app/bulletins/bulletin_writer.h"
#include "app/call/calendar_call.h"
#include "app/configuration/configuration_items.h"

namespace app {

// The bulletin writer's settings for this call.
bulletins::BulletinSettings bulletinSettings(const CalendarCall& call);
// The bulletin writer's settings from the calendar's items alone, as a call would derive them
// (the RIP bulletin when item 3 is "RIP"), for the command-line tools.
bulletins::BulletinSettings bulletinSettingsOf(const CalendarSettings& s,
                                               const std::string& bbsName,
                                               const std::string& workDirectory);

}  // namespace app
