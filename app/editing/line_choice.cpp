// The answer to "Edit which line?".
#include "app/editing/line_choice.h"

#include <algorithm>
#include <string>

#include "base/convert.h"

namespace app::editing {

// Tests for digits before converting, so a sign or a point never reaches numberOf; the range test
// then drops numbers such as 0 or 42.
std::optional<int> chosenLine(std::string_view answer) {
  const std::string digits = base::trim(answer);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int line = static_cast<int>(base::numberOf(digits));
  if (line < 1 || line > 7) return std::nullopt;
  return line;
}

}  // namespace app::editing
