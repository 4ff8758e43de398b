// Text helpers of the calendar: wrapping a description into lines, and replace-all.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace app::events {

using WrappedLines = std::array<std::string, 5>;

// The description broken into at most five lines of at most `width` characters, each without
// leading or trailing blanks; unused lines are empty, and readers stop at the first empty one.
// Lines break at the last blank that fits; a word longer than the width is cut at the width
// and carried on the next line. Text that does not fit in five lines is left out.
WrappedLines wrapDescription(std::string_view text, size_t width);

// `text` with every occurrence of `find` replaced by `with`, scanning again from the start after
// each replacement. When `with` itself holds `find` (which would never end) the occurrences in
// the text are replaced once, left to right; an empty `find` changes nothing.
std::string replaceAll(std::string_view text, std::string_view find, std::string_view with);

// The text in a field's stored width: padded on the right with blanks, or cut.
std::string fieldText(std::string_view text, size_t width);

}  // namespace app::events
