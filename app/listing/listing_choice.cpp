// The caller's answer to "Which listing? : ".
#include "app/listing/listing_choice.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/convert.h"

namespace app::listing {

namespace {

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

double typedNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // The longest prefix from here that reads as a number; strtod alone would also take
  // hexadecimal, "inf" and "nan", which a typed number is not.
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) {
    number += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    while (i < s.size() && isDigit(s[i])) {
      number += s[i++];
      ++digits;
    }
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) exponent += s[j++];
      number += exponent;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

std::optional<int32_t> chosenListing(std::string_view answer, int32_t count) {
  const double n = base::nearestWhole(typedNumber(answer));
  if (!(n >= 1 && n <= count)) return std::nullopt;
  return static_cast<int32_t>(n);
}

}  // namespace app::listing
