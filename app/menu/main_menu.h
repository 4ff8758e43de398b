// The main menu: its three variants, the screen and prompt, the dispatch to the commands, and
// the calendar's end of the call (bulletins and change notice when the events changed).
// Positions are the caller's rows 1-23.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/call/calendar_call.h"

namespace app::menu {

// What one variant of the menu shows and takes.
struct MenuVariant {
  std::string screenName;  // "\EVTMENU", "\EVTMENU1" or "\EVTMENU2", without ".ANS"/".ASC"
  std::string keys;        // the accepted keys, upper case
  std::string prompt;      // with its markup
  int16_t promptRow = 16;
};

// The commands that depend on the call's files and settings.
struct MenuOffers {
  bool goodbye = true;     // G: false when GOODBYE.NO exists
  bool monthGrid = false;  // M: the month at a glance, when configuration item 14 is "Y"
};

// The variant for a record count and the caller's level, its keys and prompt built from the
// table of commands; none when the calendar is empty and the caller may not add (the call then
// ends).
std::optional<MenuVariant> menuVariant(int32_t recordCount, int32_t securityLevel,
                                       int32_t editSecurityLevel, const MenuOffers& offers);

// The left column of the name box around the BBS name: (78 - its length) div 2, never below 0.
int16_t nameBoxLeft(std::string_view bbsName);

// Shows the menu, takes one key and runs its command, over and over, until the caller leaves
// with Q or G, times out or has nothing to do. Never returns.
[[noreturn]] void runMainMenu(CalendarCall& call);

}  // namespace app::menu
