// Searching a text from its end, and the reversed text it is done with.
#pragma once

#include <string>
#include <string_view>

namespace door {

// Position (1-based) of the last occurrence of `pattern` in `text`; 0 when there is none.
int reverseSearch(std::string_view text, std::string_view pattern);
// The text with its characters in reverse order.
std::string reverseText(std::string_view text);

}  // namespace door
