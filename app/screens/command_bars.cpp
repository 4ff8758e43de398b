// The title and notice bars of the command screens (the caller's rows 1 and 22).
#include "app/screens/command_bars.h"

#include <string>

#include "app/texts/notice_lines.h"
#include "door/output.h"
#include "door/screen/line_clear.h"

namespace app::screens {

namespace {

constexpr size_t kBarWidth = 80;

}  // namespace

void showTitleBar(door::Door& d) {
  door::clearToEndOfLine(d, 1, 1, 1);
  door::showText(d, d.st.programTitle + d.st.programVersion,
                 {.fg = 10, .bg = 1, .row = 1, .centre = true, .markup = true});
}

void showNoticeBar(door::Door& d) {
  std::string notice =
      std::string(texts::kNoticeLine1) + " -=- " + std::string(texts::kNoticeLine2);
  // The bar is one row: a longer text would run onto row 23 and scroll the title bar away.
  if (notice.size() > kBarWidth) notice.resize(kBarWidth);
  door::showText(d, notice, {.fg = 7, .row = 22, .column = 1, .centre = true});
}

}  // namespace app::screens
