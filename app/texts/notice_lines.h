// The two notice lines at the foot of every bulletin, the events list and the command screens.
#pragma once

#include <string_view>

namespace app::texts {

inline constexpr std::string_view kNoticeLine1 =
    "Add your own events: open Tidewell Calendar from the doors menu.";
inline constexpr std::string_view kNoticeLine2 =
    "Past events leave the calendar by themselves the day after they end.";

}  // namespace app::texts
