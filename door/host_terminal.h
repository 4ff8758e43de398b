// Host set-up of the local console: which terminal the console is drawn on and read from, and
// whether standard error may carry the sysop's messages.
#pragma once

#include <string_view>

#include "door/door.h"

namespace door {

// Reads the settings from the environment (TIDEWELL_LINE, TIDEWELL_MIRROR, TIDEWELL_TRACE,
// TIDEWELL_TELNET, TIDEWELL_CHARSET, TIDEWELL_RUN, TIDEWELL_PAUSES).
Settings settingsFromEnvironment();

// The pauses setting as a percentage (100 when unset); throws the file layer's error, naming
// the setting, for anything but a whole number from 0 to kMostPausePercent.
inline constexpr int kMostPausePercent = 1000;
int pausePercent(const Settings& settings);

// Gives a door whose platform objects are not set yet its clock, keyboard and renderer: in a
// local run the terminal the door was started from; in a call the terminal named by the mirror
// setting, or none.
void setUpLocalConsole(Door& d, bool localRun);

// A call the drop file marks local (the sysop at the BBS's own console): the console moves to
// the terminal the door was started from, unless a mirror is set or the objects were given.
void useOwnTerminalForLocalCall(Door& d);

// True when standard error is the same file as the caller's line.
bool stderrIsCallersLine(const Door& d);

// The value of an environment variable, empty when unset.
std::string environmentValue(std::string_view name);

}  // namespace door
