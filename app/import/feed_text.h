// A feed's UTF-8 text as the events file's CP437: each character as itself where CP437 has it,
// else the nearest one (the letter without its accent, plain quotes and dashes), else "?".
#pragma once

#include <string>
#include <string_view>

namespace app::importing {

// UTF-8 text in CP437. Control codes (tabs, line ends) become blanks, the blanks around the
// text go, and a byte that is not part of a whole UTF-8 character counts as "?".
std::string cp437Of(std::string_view utf8);

// The CP437 text of one character: itself, its nearest character, or "?".
std::string cp437Nearest(char32_t cp);

}  // namespace app::importing
