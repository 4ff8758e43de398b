// The drop-file readers, one per format, each filling the caller record. Readers do no screen
// work: failures come back as exceptions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "dropfiles/caller.h"

namespace dropfiles {

// What a reader needs from outside: the time now and the environment.
struct ReadContext {
  base::LocalTime now;
  // The value of an environment variable, empty when unset.
  std::function<std::string(std::string_view)> getenv;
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

// Location numbers the readers report.
inline constexpr int kLocationDoorSys = 30;
inline constexpr int kLocationCallinfo = 20;
inline constexpr int kLocationPcboard = 50;
inline constexpr int kLocationDorinfo = 40;
inline constexpr int kLocationGtuser = 45;
inline constexpr int kLocationTribbs = 73;
inline constexpr int kLocationUserinfo = 75;
inline constexpr int kLocationSfdoors = 120;

// Readers. Each sets dropFileKind first, reads c.dropFilePath and fills the record. They throw
// ReaderStop for the cases above and base::DoorError for any other failure (overflow 6, ...).
void readPcboardSys(Caller& c, const ReadContext& ctx);   // kind 1
void readUsersSys(Caller& c, const ReadContext& ctx);     // kind 2
void readDoorSys(Caller& c, const ReadContext& ctx);      // kind 3
void readCallinfoBbs(Caller& c, const ReadContext& ctx);  // kind 4
void readDorinfoDef(Caller& c, const ReadContext& ctx);   // kind 6
void readSfdoorsDat(Caller& c, const ReadContext& ctx);   // kind 7
void readUserinfoDat(Caller& c, const ReadContext& ctx);  // kind 8 (DOOR.SYS beside it first)
void readGtuserBbs(Caller& c, const ReadContext& ctx);    // kind 9 (comPort, nodeNumber preset)
void readTribbsSys(Caller& c, const ReadContext& ctx);    // kind 10

}  // namespace dropfiles
