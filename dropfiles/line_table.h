// The line table of a text drop file: a row a line (its number, its field of the caller record
// and its conversion), read into the record and written back from it by the same rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dropfiles/caller.h"
#include "dropfiles/caller_field.h"
#include "dropfiles/drop_text.h"

namespace dropfiles {

// How a line's text becomes its field and the field becomes the line again.
enum class Convert {
  Text,         // the text as is, both ways
  TrimmedIn,    // read without its leading and trailing blanks; written as is
  TrimmedOut,   // read as is; written without its leading and trailing blanks
  UpperIn,      // read in capitals; written as is
  TextIfAny,    // a blank line leaves the field as it was; written as is
  Number,       // the number the text starts with (0 for none; past the field, error 6); written
                // without blanks
  Decimal,      // read as Number; written as the BBS writes a number, sign place and all
  YesFlag,      // true for "Y"; written "Y" or "N"
  TrueFlag,     // true for "TRUE" in either case; written "TRUE" or "FALSE"
  LocalAsZero,  // "0" reads as "LOCAL"; "LOCAL" is written "0"
  Own,          // the row's own `read` and `write`
};

struct LineRow {
  size_t line;
  CallerField field;
  Convert convert = Convert::Text;
  // The number written back in place of the field read, when that is another (the minutes
  // left in place of the time limit read).
  int16_t Caller::*writtenFrom = nullptr;
  // For Convert::Own.
  void (*read)(Caller&, const std::string& line) = nullptr;
  std::string (*write)(const Caller&) = nullptr;
};

// Which text of a line the rows read: trimmed of blanks, or as the file has it.
enum class LineText { Trimmed, AsRead };

// Reads every row's line of `t` into the record, in the rows' order.
void readLines(Caller& c, const DropText& t, std::span<const LineRow> rows,
               LineText text = LineText::Trimmed);

// The lines the rows write back, line 1 first; a line no row names is empty.
std::vector<std::string> writeLines(const Caller& c, std::span<const LineRow> rows);

}  // namespace dropfiles
