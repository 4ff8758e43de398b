// Shared text conventions: number texts, the number of a text, trimming, case, and field pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

// Blank-trimmed copies of a text (blanks only; other control characters are kept).
std::string trim(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

// The text with every control byte (0 to 31, and 127) shown as a blank: a text from outside
// shown as text, never as the terminal's commands.
std::string controlBytesAsBlanks(std::string_view s);

// ASCII case folding; bytes above 127 are left as they are.
std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);

// Plain-printed number: a blank (or "-") in front and a blank behind: " 7 ", "-3 ".
std::string plainNumber(int64_t n);
// Decimal text: a blank (or "-") in front, nothing behind: " 7", "-3".
std::string decimalText(int64_t n);
// Trimmed number: digits with a minus sign when negative: "7", "-3".
std::string trimmedNumber(int64_t n);

// The number a text begins with: leading blanks skipped, optional sign, digits, optional
// fraction; 0 when the text does not begin with a number ("1:" is 1, "COM1" is 0).
double numberOf(std::string_view s);

// Whole-number rounding done here rather than by the C maths library, so that a call's program
// need not load it; each gives what the C function named gives in the default rounding mode.
// nearbyint: the nearest whole number, halves to even (2.5 is 2, -0.5 is -0).
double nearestWhole(double x);
// floor: the whole number at or below.
double wholeAtOrBelow(double x);
// llround: the nearest whole number, halves away from zero; INT64_MIN for not-a-number and
// for values outside int64_t's range.
int64_t roundedHalfAway(double x);

// A value stored into a 16- or 32-bit field: rounded half to even; out of range throws
// DoorError(6, Overflow).
int16_t toInt16(double v);
int32_t toInt32(double v);
// The number of a text stored into a 16- or 32-bit field.
inline int16_t number16(std::string_view s) {
  return toInt16(numberOf(s));
}
inline int32_t number32(std::string_view s) {
  return toInt32(numberOf(s));
}

// One value for a fixed-layout picture.
using PictureValue = std::variant<std::string_view, int64_t>;

// Fills a fixed-layout picture. A string field runs from one backslash to the next and is as
// wide as the run, both backslashes included: the value is written left-aligned, padded with
// blanks or cut. A number field is a run of "#" (commas inside it group thousands): the value
// is right-aligned; one that needs more room is written whole with a "%" in front. Other
// characters stand as they are. Values are taken in order; a field without a value is blank.
std::string usingPicture(std::string_view picture, const std::vector<PictureValue>& values);

// A number in a display format: "0" is a digit always shown, "#" a digit shown only when
// significant, a "," among them groups thousands ("##0" gives plain digits, at least one;
// "##,###" gives 12,345). The value is rounded to a whole number.
std::string formatNumber(int64_t value, std::string_view format);

}  // namespace base
