// The sysop's line after a local copy.
#include "app/transfers/copy_notice.h"

#include <string>

#include "base/files.h"
#include "door/output/output.h"

namespace app::transfers {

namespace {

// Shows where a file was copied from and to, as two coloured runs that share a row when they fit
// the screen width.
constexpr size_t kColumns = 80;

}  // namespace

void showCopyNotice(door::Door& d, const CopyNotice& n) {
  const std::string source(n.source);
  const std::string destination = base::files::hostPath(n.destination);
  const std::string lead = std::string(n.lead) + " ";
  // The 4 is the length of " to ". A lead of 7 with its space, a source of 30 and a destination of
  // 39 make exactly 80 and stay on one row; one more character moves the destination down.
  const bool oneRow = lead.size() + source.size() + 4 + destination.size() <= kColumns;
  door::showPieces(d, {{lead, false, n.wordsFg}, {source}},
                   {.fg = n.pathFg, .row = n.row, .column = 1});
  door::showPieces(d, {{oneRow ? " to " : "to ", false, n.wordsFg}, {destination}},
                   {.fg = n.pathFg,
                    .row = static_cast<int16_t>(oneRow ? n.row : n.row + 1),
                    .column = static_cast<int16_t>(oneRow ? 0 : 1)});
}

}  // namespace app::transfers
