// The line table's reading and writing, one conversion at a time.
#include "dropfiles/line_table.h"

#include <algorithm>

#include "base/convert.h"
#include "dropfiles/fields.h"

namespace dropfiles {

namespace {

// The number a line's text starts with, within the bounds of the field's width.
int64_t numberOfLine(const LineRow& row, const std::string& text) {
  // The field's own width picks the conversion, so a number too large for a 16-bit field is caught
  // while reading and not cut when stored.
  return isSmallNumber(row.field) ? base::number16(text) : base::number32(text);
}

void readRow(Caller& c, const LineRow& row, const std::string& text) {
  // Kinds that share a case here differ only in writeRow: Text and TrimmedOut read alike, as do
  // Number and Decimal.
  switch (row.convert) {
    case Convert::Text:
    case Convert::TrimmedOut:
      return setText(c, row.field, text);
    case Convert::TrimmedIn:
      return setText(c, row.field, base::trim(text));
    case Convert::UpperIn:
      return setText(c, row.field, base::toUpper(text));
    case Convert::TextIfAny:
      if (!text.empty()) setText(c, row.field, text);
      return;
    case Convert::Number:
    case Convert::Decimal:
      return setNumber(c, row.field, numberOfLine(row, text));
    case Convert::YesFlag:
      // Only a capital "Y" counts, while the TrueFlag below accepts either case but does not trim:
      // under LineText::AsRead a "TRUE" with a blank after it reads as false.
      return setFlag(c, row.field, base::trim(text) == "Y");
    case Convert::TrueFlag:
      return setFlag(c, row.field, base::toUpper(text) == "TRUE");
    case Convert::LocalAsZero:
      // The text must be exactly "0"; anything else, an empty line included, is stored as it
      // stands.
      return setText(c, row.field, text == "0" ? "LOCAL" : text);
    case Convert::Own:
      return row.read(c, text);
  }
}

int64_t numberOfRow(const Caller& c, const LineRow& row) {
  return row.writtenFrom ? c.*row.writtenFrom : numberIn(c, row.field);
}

std::string writeRow(const Caller& c, const LineRow& row) {
  switch (row.convert) {
    case Convert::Text:
    case Convert::TrimmedIn:
    case Convert::UpperIn:
    case Convert::TextIfAny:
      return textIn(c, row.field);
    case Convert::TrimmedOut:
      return base::trim(textIn(c, row.field));
    case Convert::Number:
      return base::trimmedNumber(numberOfRow(c, row));
    case Convert::Decimal:
      return base::decimalText(numberOfRow(c, row));
    case Convert::YesFlag:
      return yesNo(flagIn(c, row.field));
    case Convert::TrueFlag:
      return trueFalse(flagIn(c, row.field));
    case Convert::LocalAsZero: {
      std::string text = textIn(c, row.field);
      return text == "LOCAL" ? "0" : text;
    }
    case Convert::Own:
      // An Own row must set both function pointers, as neither is tested before the call. Its
      // `field` may stay empty because this case does not use it.
      return row.write(c);
  }
  return {};
}

}  // namespace

void readLines(Caller& c, const DropText& t, std::span<const LineRow> rows, LineText text) {
  for (const LineRow& row : rows)
    readRow(c, row, text == LineText::Trimmed ? lineAt(t, row.line) : rawLineAt(t, row.line));
}

std::vector<std::string> writeLines(const Caller& c, std::span<const LineRow> rows) {
  // The highest line number sets the size, so rows may be unsorted or leave gaps. Numbers start at
  // 1; a 0 would wrap in `row.line - 1`. If two rows name the same line, the later one wins.
  size_t count = 0;
  for (const LineRow& row : rows) count = std::max(count, row.line);
  std::vector<std::string> lines(count);
  for (const LineRow& row : rows) lines[row.line - 1] = writeRow(c, row);
  return lines;
}

}  // namespace dropfiles
