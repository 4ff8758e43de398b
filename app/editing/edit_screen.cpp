// The edit screen on the caller's rows 3 to 14.
#include "app/editing/edit_screen.h"

#include <string>
#include <vector>

#include "app/events/date_text.h"
#include "app/events/text_helpers.h"
#include "door/output/output.h"
#include "door/screen/line_clear.h"

namespace app::editing {

namespace {

// Draws an event for editing and refreshes single parts of it afterwards. showEditScreen paints
// the labels, values and description once; later changes go through showNewValue or
// showDescriptionLines, which touch only their own rows, so the rest of the screen stays as drawn.
constexpr int16_t kFirstLineRow = 3;
constexpr int16_t kDescriptionRow = 10;
constexpr size_t kDescriptionWidth = 75;

}  // namespace

void showEditScreen(door::Door& d, const events::EventRecord& r) {
  for (int16_t row = kFirstLineRow; row <= 21; ++row) door::clearToEndOfLine(d, row, 1, 0);
  // Without its backticks each label takes 16 columns, "1. " plus 12 plus a blank, so values start
  // at kValueColumn. Only the labels are flagged as markup; event text is not.
  const std::vector<door::TextPiece> lines[] = {
      {{"1. `Event      :` ", true}, {r.eventName}},
      {{"2. `Event Date :` ", true}, {events::dateText(r.startDate, "mmmm d, yyyy")}},
      {{"3. `Event Time :` ", true}, {events::dateText(r.startTime, "h:mm AM/PM")}},
      {{"4. `Location   :` ", true}, {r.location}},
      {{"5. `Contact    :` ", true}, {r.contactName}},
      {{"6. `Contact Tel:` ", true}, {r.contactPhone}},
      {{"7. `Description:` ", true}},
  };
  int16_t row = kFirstLineRow;
  for (const std::vector<door::TextPiece>& line : lines)
    door::showPieces(d, line, {.fg = 15, .row = row++, .column = 1});
  showDescriptionLines(d, r.description, 15);
}

// Clears nothing itself, so the rows must be blank before the call.
void showDescriptionLines(door::Door& d, std::string_view description, int16_t fg) {
  const events::WrappedLines lines = events::wrapDescription(description, kDescriptionWidth);
  int16_t row = kDescriptionRow;
  for (const std::string& line : lines) {
    if (line.empty()) break;
    door::showText(d, line, {.fg = fg, .row = row++, .column = 4});
  }
}

void showNewValue(door::Door& d, int16_t row, std::string_view text) {
  // Clearing from the value column keeps the label and removes the tail of a longer old value.
  door::clearToEndOfLine(d, row, kValueColumn, 0);
  door::showText(d, text, {.fg = 14, .row = row, .column = kValueColumn});
}

}  // namespace app::editing
