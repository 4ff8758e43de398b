// The drop-file formats as data: one row per kind with the name it is chosen by, the error
// trap's location while it is read, its reader and its writer; the choice and the dispatch.
#pragma once

#include <string_view>

#include "dropfiles/caller.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

struct DropFileFormat {
  DropFileKind kind;
  // The drop-file path ends with this name (DORINFOx.DEF: its last 12 characters hold it);
  // empty for a kind no name chooses.
  std::string_view name;
  int location;  // where a failure inside the reader is reported
  void (*read)(Caller&, const ReadContext&);
  void (*write)(Caller&, const WriteContext&);  // nullptr: nothing is written back
  int goodbyeExitCode;                          // the exit code after the caller's goodbye
};

// The row of a kind; nullptr for a kind no row has (kNone, unknown numbers).
const DropFileFormat* formatOf(int16_t kind);

// The kind chosen by the end of the (upper-cased, trimmed) drop-file path; kNone when no row
// matches.
DropFileKind chooseKind(std::string_view dropFilePath);

// Runs the reader for `kind`.
void readDropFile(DropFileKind kind, Caller& c, const ReadContext& ctx);

// Writes the drop file back with the writer of c.dropFileKind. Returns false when the kind has
// no row, true otherwise (a row without a writer writes nothing). Failures throw
// base::DoorError.
bool writeDropFile(Caller& c, const WriteContext& ctx);

}  // namespace dropfiles
