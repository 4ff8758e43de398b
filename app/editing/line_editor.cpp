// The line editor on the caller's row 21.
#include "app/editing/line_editor.h"

#include <optional>
#include <string>

#include "app/editing/edit_fields.h"
#include "app/editing/line_choice.h"
#include "app/prompts/ask_caller.h"
#include "door/screen/line_clear.h"

namespace app::editing {

namespace {

// Runs the question loop under the edit screen: pick a line, ask its field, confirm. askLine
// repeats until chosenLine accepts the answer, editLine changes the record, and askConfirmation
// decides whether to loop or leave. The prompts share one row, so each clears it when answered.
constexpr int16_t kEditorRow = 21;

// Asks until the answer names one of the seven lines.
int askLine(CalendarCall& call) {
  for (;;) {
    const std::string answer = prompts::askCaller(call, {.maxLength = 2,
                                                         .timeoutSeconds = 90,
                                                         .echoFg = 15,
                                                         .prompt = "Edit which line? ",
                                                         .promptFg = 10,
                                                         .promptRow = kEditorRow,
                                                         .promptColumn = 1});
    // Cleared before the answer is tested, so a rejected one is asked again on an empty row.
    door::clearToEndOfLine(call.d, kEditorRow, 1, 0);
    if (std::optional<int> line = chosenLine(answer)) return *line;
  }
}

// "Is this correct?": the key in upper case.
std::string askConfirmation(CalendarCall& call) {
  door::clearToEndOfLine(call.d, kEditorRow, 1, 0);
  const std::string key =
      prompts::askKey(call, {.prompt = "Is this correct? (}Y}/}n}/}q}) : ", .row = kEditorRow});
  door::clearToEndOfLine(call.d, kEditorRow, 1, 0);
  return key;
}

}  // namespace

EditOutcome runLineEditor(CalendarCall& call, events::EventRecord& r) {
  for (;;) {
    editLine(call, r, askLine(call));
    const std::string key = askConfirmation(call);
    // Changes already made stay in `r`; nothing is rolled back, which is why editEvent passes a
    // copy.
    if (key == "Q") return EditOutcome::abandoned;
    // Any key but N and Q confirms, an empty answer included.
    if (key != "N") return EditOutcome::confirmed;
  }
}

}  // namespace app::editing
