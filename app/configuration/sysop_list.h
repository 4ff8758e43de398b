// The calendar's sysop list SYSOP.CL: one caller name per line, any letter case.
#pragma once

#include <string_view>

namespace app {

// True when a line of the list equals the caller's name, both in upper case (the whole line,
// blanks included). The file is read in blocks, so a line of any length costs no more memory
// than the name.
bool listsSysop(std::string_view listPath, std::string_view userName);

}  // namespace app
