// The program's name and version, as the help, the farewell and the drop files show them.
#pragma once

#include <string_view>

namespace app {

// The program's name and version, the version always printed right after the name.
inline constexpr std::string_view kProgramTitle = "Tidewell Calendar";
inline constexpr std::string_view kProgramVersion = " v2.2";

}  // namespace app
