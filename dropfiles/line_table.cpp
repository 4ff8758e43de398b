// The line table's reading and writing, one conversion at a time.
#include "dropfiles/line_table.h"

#include <algorithm>

#include "base/convert.h"
#include "dropfiles/fields.h"

namespace dropfiles {

namespace {

void readText(Caller& c, const LineRow& row, std::string text) {
  if (auto* field = std::get_if<std::string Caller::*>(&row.field)) c.** field = std::move(text);
}

void readNumber(Caller& c, const LineRow& row, const std::string& text) {
  if (auto* small = std::get_if<int16_t Caller::*>(&row.field)) c.** small = base::number16(text);
  if (auto* large = std::get_if<int32_t Caller::*>(&row.field)) c.** large = base::number32(text);
}

void readFlag(Caller& c, const LineRow& row, bool value) {
  if (auto* flag = std::get_if<bool Caller::*>(&row.field)) c.** flag = value;
}

void readRow(Caller& c, const LineRow& row, const std::string& text) {
  switch (row.convert) {
    case Convert::Text:
    case Convert::TrimmedOut:
      return readText(c, row, text);
    case Convert::TrimmedIn:
      return readText(c, row, base::trim(text));
    case Convert::UpperIn:
      return readText(c, row, base::toUpper(text));
    case Convert::TextIfAny:
      if (!text.empty()) readText(c, row, text);
      return;
    case Convert::Number:
    case Convert::Decimal:
      return readNumber(c, row, text);
    case Convert::YesFlag:
      return readFlag(c, row, base::trim(text) == "Y");
    case Convert::TrueFlag:
      return readFlag(c, row, base::toUpper(text) == "TRUE");
    case Convert::LocalAsZero:
      return readText(c, row, text == "0" ? "LOCAL" : text);
    case Convert::Own:
      return row.read(c, text);
  }
}

int64_t numberOfRow(const Caller& c, const LineRow& row) {
  if (row.writtenFrom) return c.*row.writtenFrom;
  if (auto* small = std::get_if<int16_t Caller::*>(&row.field)) return c.**small;
  if (auto* large = std::get_if<int32_t Caller::*>(&row.field)) return c.**large;
  return 0;
}

std::string textOfRow(const Caller& c, const LineRow& row) {
  auto* field = std::get_if<std::string Caller::*>(&row.field);
  return field ? c.**field : std::string();
}

bool flagOfRow(const Caller& c, const LineRow& row) {
  auto* flag = std::get_if<bool Caller::*>(&row.field);
  return flag && c.**flag;
}

std::string writeRow(const Caller& c, const LineRow& row) {
  switch (row.convert) {
    case Convert::Text:
    case Convert::TrimmedIn:
    case Convert::UpperIn:
    case Convert::TextIfAny:
      return textOfRow(c, row);
    case Convert::TrimmedOut:
      return base::trim(textOfRow(c, row));
    case Convert::Number:
      return base::trimmedNumber(numberOfRow(c, row));
    case Convert::Decimal:
      return base::decimalText(numberOfRow(c, row));
    case Convert::YesFlag:
      return yesNo(flagOfRow(c, row));
    case Convert::TrueFlag:
      return trueFalse(flagOfRow(c, row));
    case Convert::LocalAsZero: {
      std::string text = textOfRow(c, row);
      return text == "LOCAL" ? "0" : text;
    }
    case Convert::Own:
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
  size_t count = 0;
  for (const LineRow& row : rows) count = std::max(count, row.line);
  std::vector<std::string> lines(count);
  for (const LineRow& row : rows) lines[row.line - 1] = writeRow(c, row);
  return lines;
}

}  // namespace dropfiles
