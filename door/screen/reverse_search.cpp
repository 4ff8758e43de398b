// The last occurrence of a pattern in a text, found in the reversed text.
#include "door/screen/reverse_search.h"

namespace door {

int reverseSearch(std::string_view text, std::string_view pattern) {
  const std::string t = reverseText(text);
  const std::string p = reverseText(pattern);
  const size_t at = t.find(p);
  if (at == std::string::npos) return 0;
  return static_cast<int>(text.size()) - static_cast<int>(pattern.size()) -
         static_cast<int>(at + 1) + 2;
}

std::string reverseText(std::string_view text) {
  return std::string(text.rbegin(), text.rend());
}

}  // namespace door
