// The sysop's line after a local copy (the caller's rows): "Copied <source> to <destination>".
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace app::transfers {

// What the notice says and where.
struct CopyNotice {
  std::string_view lead;         // "Copied", "Could not copy"
  std::string_view source;       // shown as written
  std::string_view destination;  // shown as the system has it (a DOS-style path made its own)
  int16_t row = 3;
  int16_t pathFg = 12;   // the paths' colour
  int16_t wordsFg = 14;  // the lead's and "to"'s
};

// Shows the notice from column 1 of its row with the paths as they are, never as markup; when
// it would pass column 80, "to <destination>" goes on the next row.
void showCopyNotice(door::Door& d, const CopyNotice& n);

}  // namespace app::transfers
