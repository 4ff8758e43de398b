// The drop-file readers, one per format: each takes the file's bytes and fills the caller record
// with its working and kept fields. Readers touch no file and do no screen work: failures come
// back as exceptions. (dropfiles/formats.h reads the files.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error_locations.h"
#include "dropfiles/caller.h"

namespace dropfiles {

// What a reader needs from outside: the time now and the environment.
struct ReadContext {
  base::LocalTime now;
  // The value of an environment variable, empty when unset.
  std::function<std::string(std::string_view)> getenv;
  // Tells the sysop something worth knowing that does not stop the call; may be empty.
  std::function<void(std::string_view)> tellSysop;
};

// A reader stopped the door in a way that has its own handling at start-up.
struct ReaderStop {
  enum class Kind {
    // "Error reading System File!!" at row 19, column 20, 3 s, then the error trap with
    // `number` at `location`.
    MissingFile,
    // "Error reading PCBOARD.SYS", 4 s, the program ends with exit code 0; nothing logged.
    ShortPcboardSys,
    // The connect speed is blank: the program ends at once, exit code 0, nothing written.
    BlankConnectSpeed,
  };
  Kind kind;
  int number = 0;
  int location = 0;
};

// Location numbers the readers report (base/error_locations.h).
inline constexpr int kLocationDoorSys = base::kLocDoorSys;
inline constexpr int kLocationCallinfo = base::kLocCallinfo;
inline constexpr int kLocationPcboard = base::kLocPcboard;
inline constexpr int kLocationDorinfo = base::kLocDorinfo;
inline constexpr int kLocationGtuser = base::kLocGtuser;
inline constexpr int kLocationTribbs = base::kLocTribbs;
inline constexpr int kLocationUserinfo = base::kLocUserinfo;
inline constexpr int kLocationSfdoors = base::kLocSfdoors;
inline constexpr int kLocationDoor32 = base::kLocDoor32;

// Readers of the text kinds. Each sets dropFileKind first and fills the record from the file's
// bytes. They throw base::DoorError for a file they refuse (cut short, a line too long) and for
// any other failure (overflow 6, ...).
void readDoorSys(Caller& c, std::string_view bytes, const ReadContext& ctx);  // kind 3
// DOOR.SYS's logon minute from its HH:MM at the minute of the day `nowMinute`: the time as
// written or 12 hours away, whichever passed last (a 12-hour time without AM or PM).
int16_t logonMinuteNear(std::string_view hhmm, int16_t nowMinute);
void readCallinfoBbs(Caller& c, std::string_view bytes, const ReadContext& ctx);  // kind 4
void readDorinfoDef(Caller& c, std::string_view bytes, const ReadContext& ctx);   // kind 6
void readSfdoorsDat(Caller& c, std::string_view bytes, const ReadContext& ctx);   // kind 7
// Kind 8: the DOOR.SYS beside it has been read into the record first.
void readUserinfoDat(Caller& c, std::string_view bytes, const ReadContext& ctx);
// GTUSER.BBS's port and node from the configuration lines at `next` (lines 5 and 6), each at
// least 1 and 1 when the line is missing; `next` moves past the lines taken.
void readGtuserLines(const std::vector<std::string>& lines, size_t& next, Caller& c);
// Kind 9: comPort and nodeNumber are preset from the configuration (readGtuserLines).
void readGtuserBbs(Caller& c, std::string_view bytes, const ReadContext& ctx);
void readTribbsSys(Caller& c, std::string_view bytes, const ReadContext& ctx);  // kind 10
// Kind 11: refuses a file with a line missing or a number that is not one, naming the line.
void readDoor32Sys(Caller& c, std::string_view bytes, const ReadContext& ctx);

// The node a DORINFOx.DEF name gives: its digit 1 to 9, or a letter A to Z in either case for
// nodes 10 to 35; 1 for anything else.
int16_t dorinfoNode(std::string_view dropFilePath);

}  // namespace dropfiles
