// The drop-file formats as data: one row per kind with the name it is chosen by, the error
// trap's location while it is read, its reader and its writer; the choice, and the one place
// where drop files are read from and written to disk.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  // A text kind's reader of the file's bytes; nullptr for the kinds read from several files.
  void (*read)(Caller&, std::string_view, const ReadContext&);
  // The new bytes of every file written back; nullptr: nothing is written back.
  std::vector<FilePatch> (*write)(Caller&, const WriteContext&);
  int goodbyeExitCode;  // the exit code after the caller's goodbye
};

// Every row, in the order the choice tests them.
std::span<const DropFileFormat> allFormats();

// The row of a kind; nullptr for a kind no row has (kNone, unknown numbers).
const DropFileFormat* formatOf(int16_t kind);

// The kind chosen by the end of the (upper-cased, trimmed) drop-file path; kNone when no row
// matches.
DropFileKind chooseKind(std::string_view dropFilePath);

// Reads the drop file of `kind` at c.dropFilePath (and the files read with it) into the record.
// Throws ReaderStop for a missing file and the PCBoard stops, and base::DoorError for a file
// that is refused (larger than kMaxTextFileBytes, cut short, a line too long) or any failure.
// A refused file is left as it is.
void readDropFile(DropFileKind kind, Caller& c, const ReadContext& ctx);

// Writes the drop file back with the writer of c.dropFileKind. Returns false when the kind has
// no row, true otherwise (a row without a writer writes nothing). Failures throw
// base::DoorError.
bool writeDropFile(Caller& c, const WriteContext& ctx);

}  // namespace dropfiles
