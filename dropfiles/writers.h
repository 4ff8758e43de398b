// What every drop-file writer shares: the context it writes in and the new bytes of a file as it
// hands them over. The writers (one header per format's file) give the caller record back as the
// bytes of the file its reader read; they touch no file: dropfiles/formats.h writes them.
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

}  // namespace dropfiles
