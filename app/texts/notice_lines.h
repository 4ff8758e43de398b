// The two notice lines at the foot of every bulletin, the events list and the command screens.
#pragma once

#include <string_view>

namespace app::texts {

inline constexpr std::string_view kNoticeLine1 = "Add your own events from the doors menu.";
inline constexpr std::string_view kNoticeLine2 = "Past events leave by themselves.";

// The command screens show both on one row: the first, " -=- ", the second.
inline constexpr std::string_view kNoticeJoin = " -=- ";
static_assert(kNoticeLine1.size() + kNoticeJoin.size() + kNoticeLine2.size() <= 80,
              "the notice bar must fit on one row");

}  // namespace app::texts
