// The title bar and the notice bar of the command screens (caller's rows 1 and 22).
#include "app/screens/command_bars.h"

#include <string>

#include "app/texts/notice_lines.h"
#include "door/output/output.h"
#include "door/screen/line_clear.h"

namespace app::screens {

void showTitleBar(door::Door& d) {
  door::clearToEndOfLine(d, 1, 1, 1);
  door::showText(d, d.st.programTitle + d.st.programVersion,
                 {.fg = 10, .bg = 1, .row = 1, .centre = true, .markup = true});
}

void showNoticeBar(door::Door& d) {
  std::string bar(texts::kNoticeLine1);
  bar += texts::kNoticeJoin;
  bar += texts::kNoticeLine2;
  door::showText(d, bar, {.fg = 7, .row = 22, .centre = true});
}

void showCommandScreen(door::Door& d) {
  door::clearScreen(d, door::kBlackScreen);
  showTitleBar(d);
  showNoticeBar(d);
}

}  // namespace app::screens
