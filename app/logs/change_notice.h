// The change notice CHANGE.FIL, left empty for the BBS when the events changed during a call.
#pragma once

#include <string>
#include <string_view>

namespace app::logs {

// workDirectory + "/CHANGE.FIL"
std::string changeNoticePath(std::string_view workDirectory);
// Creates the change notice empty (an existing one is emptied).
void leaveChangeNotice(std::string_view workDirectory);

}  // namespace app::logs
