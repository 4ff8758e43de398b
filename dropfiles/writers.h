// The drop-file writers: the caller record written back as the bytes of the file its reader
// read. Writers touch no file; dropfiles/formats.h writes what they return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "dropfiles/caller.h"

namespace dropfiles {

struct WriteContext {
  base::LocalTime now;
  std::string programTitle;  // named in the PCBoard caller log's first entry
};

// New bytes for one file, as a writer hands them over to be written.
struct FilePatch {
  enum class How {
    Replace,       // the whole file becomes `bytes`
    At,            // `bytes` at byte `offset`, the file created or extended
    AppendRecord,  // `bytes` after the whole records (of `offset` bytes each) already there
  };
  std::string path;
  How how;
  int64_t offset;
  std::string bytes;
};

// The new bytes of the text kinds' files, in the shape they were read in.
std::string writeDoorSys(const Caller& c);      // kind 3
std::string writeCallinfoBbs(const Caller& c);  // kind 4
std::string writeDorinfoDef(const Caller& c);   // kind 6
std::string writeSfdoorsDat(const Caller& c);   // kind 7
std::string writeUserinfoDat(Caller& c);        // kind 8 (logoffFlag "Y" on Goodbye)
std::string writeTribbsSys(const Caller& c);    // kind 10

}  // namespace dropfiles
