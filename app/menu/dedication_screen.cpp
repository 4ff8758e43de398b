// The dedication screen: three lines and the signature on magenta, then a pause.
#include "app/menu/dedication_screen.h"

#include "app/texts/dedication.h"
#include "door/output/output.h"
#include "door/read_input.h"

namespace app::menu {

void showDedication(CalendarCall& call) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kMagentaScreen);
  int16_t row = 3;
  for (std::string_view line : texts::kDedicationLines)
    door::showText(d, line, {.fg = 14, .bg = 5, .row = row++, .column = 1, .markup = true});
  door::showText(d, texts::kDedicationSignature,
                 {.fg = 14, .bg = 5, .row = 7, .centre = true, .markup = true});
  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
}

}  // namespace app::menu
