// What every drop-file reader shares: the context it reads in, the stops with their own handling
// at start-up, and the location numbers they report. The readers (one header per format's file)
// take the file's bytes and fill the caller record; they touch no file and do no screen work:
// failures come back as exceptions. (dropfiles/formats.h reads the files.)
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

}  // namespace dropfiles
