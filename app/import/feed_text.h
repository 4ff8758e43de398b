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

// The character sets a terminal may use, as the locale names them.
enum class Charset { utf8, cp437, latin1, ascii };
// The terminal's: the first of LC_ALL, LC_CTYPE and LANG that is set, as a locale name
// ("en_US.UTF-8", "C"); ASCII when none is or the name says no other.
Charset charsetOfLocale(std::string_view localeName);
// UTF-8 text in the character set: as itself where the set has it, else the nearest (the
// letter without its accent), else "?". Control codes are left as they are.
std::string inCharset(std::string_view utf8, Charset charset);

// CP437 text in upper case, every letter: those with an accent to their capital where CP437
// has it ("CAFÉ"), else to the plain capital letter.
std::string cp437Upper(std::string_view cp437);

}  // namespace app::importing
