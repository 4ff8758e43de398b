// The answer to "Edit which line?": which of the edit screen's seven lines it names.
#pragma once

#include <optional>
#include <string_view>

namespace app::editing {

// The line an answer names: a whole number 1 to 7 in digits, blanks around it allowed ("07" and
// " 3" name lines 7 and 3). Anything else names none: letters, "0", "8", and a fraction such as
// "3.5", whose two-character field keeps "3.".
std::optional<int> chosenLine(std::string_view answer);

}  // namespace app::editing
