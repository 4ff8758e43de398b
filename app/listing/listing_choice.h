// The caller's answer to "Which listing? : ": the number of a listed event, or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app::listing {

// The numeric value of a typed answer as the calendar reads numbers: leading blanks skipped,
// a sign, digits, a fraction and an exponent ("1e9"); whatever follows is ignored and an
// answer that does not begin with a number is 0 ("0x10" is 0, "3abc" is 3).
double typedNumber(std::string_view answer);

// The answer rounded to the nearest whole number (halves to even, 2.5 is 2), when that lies
// between 1 and `count`.
std::optional<int32_t> chosenListing(std::string_view answer, int32_t count);

}  // namespace app::listing
