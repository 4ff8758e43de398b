// Every location number of the error log: the one table of the places a failure is reported at,
// each number once, with the step the sysop's message names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace base {

// The number PRTICO.ERR gives for where the program was when it failed: the last labelled place
// it passed. BBS packages and sysops may already know these numbers; they never change.
enum Location : int16_t {
  kLocNone = 0,
  // Start-up.
  kLocStartCommandLine = 10,
  kLocStartConfig = 11,
  kLocStartDropChoice = 12,
  kLocStartOpenLine = 13,
  // The drop-file readers.
  kLocCallinfo = 20,
  kLocDoorSys = 30,
  kLocDoor32 = 32,
  kLocDorinfo = 40,
  kLocGtuser = 45,
  kLocPcboard = 50,
  kLocTribbs = 73,
  kLocUserinfo = 75,
  kLocSfdoors = 120,
  // The door's own steps.
  kLocWriteBack = 70,
  kLocShowText = 80,
  kLocClearLine = 85,
  kLocBox = 87,
  kLocInput = 90,
  kLocScreenFile = 95,
  kLocEndCall = 100,
  // The calendar.
  kLocAddEvent = 180,
  kLocKillEvents = 190,
  kLocSearchEvents = 195,
  kLocItems = 200,
  kLocFolders = 205,
  kLocActivityLog = 210,
  kLocDailyCheck = 220,
  kLocSysops = 230,
  kLocScreens = 240,
  kLocMenu = 250,
};

struct LocationRow {
  Location location;
  // The step in words for the sysop's message ("reading DOOR.SYS"); the places without one are
  // reported by their number alone.
  std::string_view step;
};

inline constexpr LocationRow kLocations[] = {
    {kLocNone, "before the first step"},
    {kLocStartCommandLine, "reading the command line"},
    {kLocStartConfig, "reading the configuration file"},
    {kLocStartDropChoice, "choosing the drop file"},
    {kLocStartOpenLine, "opening the caller's line"},
    {kLocCallinfo, "reading CALLINFO.BBS"},
    {kLocDoorSys, "reading DOOR.SYS"},
    {kLocDoor32, ""},
    {kLocDorinfo, "reading DORINFOx.DEF"},
    {kLocGtuser, "reading GTUSER.BBS"},
    {kLocPcboard, "reading PCBOARD.SYS or USERS.SYS"},
    {kLocWriteBack, "writing the drop file back"},
    {kLocTribbs, "reading TRIBBS.SYS"},
    {kLocUserinfo, "reading USERINFO.DAT"},
    {kLocShowText, "showing text"},
    {kLocClearLine, "clearing a line"},
    {kLocBox, "drawing a box"},
    {kLocInput, "reading input"},
    {kLocScreenFile, "showing a screen file"},
    {kLocEndCall, "ending the call"},
    {kLocSfdoors, "reading SFDOORS.DAT"},
    {kLocAddEvent, ""},
    {kLocKillEvents, ""},
    {kLocSearchEvents, ""},
    {kLocItems, ""},
    {kLocFolders, ""},
    {kLocActivityLog, ""},
    {kLocDailyCheck, ""},
    {kLocSysops, ""},
    {kLocScreens, ""},
    {kLocMenu, ""},
};

constexpr bool eachLocationOnce() {
  for (size_t i = 0; i < std::size(kLocations); ++i)
    for (size_t j = i + 1; j < std::size(kLocations); ++j)
      if (kLocations[i].location == kLocations[j].location) return false;
  return true;
}
static_assert(eachLocationOnce(), "a location number names two places");

// The step a location number stands for, in words; empty for a number without one.
constexpr std::string_view locationStep(int location) {
  for (const LocationRow& row : kLocations)
    if (row.location == location) return row.step;
  return {};
}

}  // namespace base
