// Number texts, rounding into fixed-width fields, trimming and the two picture languages.
#include "base/convert.h"

#include <cmath>
#include <limits>

#include "base/error.h"

namespace base {

std::string trimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) {
  return trimLeft(trimRight(s));
}

std::string controlBytesAsBlanks(std::string_view s) {
  std::string out(s);
  // Written without a branch so that the compiler can do many bytes at once.
  for (char& c : out) {
    // Where char is signed, a byte above 127 would be negative and pass for a control byte;
    // unsigned, it is kept.
    const auto byte = static_cast<unsigned char>(c);
    c = (byte < 0x20) | (byte == 0x7F) ? ' ' : c;
  }
  return out;
}

std::string toUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string toLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string decimalText(int64_t n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string plainNumber(int64_t n) {
  return decimalText(n) + " ";
}

std::string trimmedNumber(int64_t n) {
  return std::to_string(n);
}

double numberOf(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  double value = 0;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    value = value * 10 + (s[i] - '0');
    digits = true;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    // Digits in front of the point are not required, so ".5" is 0.5.
    ++i;
    double scale = 0.1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Each further digit weighs a tenth of the one before: "2.75" adds 7 x 0.1 and then 5 x 0.01
      // to 2.
      value += (s[i] - '0') * scale;
      scale /= 10;
      digits = true;
      ++i;
    }
  }
  // A sign or a point without any digit is no number, so "-" and "." give 0.
  if (!digits) return 0;
  return negative ? -value : value;
}

namespace {

constexpr double kTwoTo52 = 4503599627370496.0;  // from here on every double is whole
constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

double nearestWhole(double x) {
  if (!(std::fabs(x) < kTwoTo52)) return x;  // whole already, infinite or not a number
  // Adding 2^52 leaves no fraction bits, so the sum is rounded to a whole number as the
  // rounding mode has it (halves to even); taking 2^52 away again is exact.
  const double r = x >= 0 ? (x + kTwoTo52) - kTwoTo52 : (x - kTwoTo52) + kTwoTo52;
  // Gives a zero result the sign of x: -0.5 comes out of the sum as plain 0 and is returned as -0.
  return std::copysign(r, x);
}

double wholeAtOrBelow(double x) {
  if (!(std::fabs(x) < kTwoTo52)) return x;
  const double r = nearestWhole(x);
  // Rounding may have gone up, and then one is taken off: 2.7 rounds to 3 and gives 2, while -2.5
  // rounds to -2 and gives -3.
  return r > x ? r - 1.0 : r;
}

int64_t roundedHalfAway(double x) {
  // Written as "not below" so that not-a-number lands here too. Casting such values to int64_t
  // would be undefined.
  if (!(std::fabs(x) < kTwoTo63)) return std::numeric_limits<int64_t>::min();
  int64_t whole = static_cast<int64_t>(x);                 // towards zero
  const double fraction = x - static_cast<double>(whole);  // exact: |x| < 2^52 or no fraction
  // The cast dropped the fraction, so a half or more moves the result one away from zero: 2.5
  // gives 3 and -2.5 gives -3.
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  return whole;
}

namespace {

template <typename T>
T roundInto(double v) {
  // Not-a-number has to be caught here, because both range comparisons below would be false for
  // it.
  if (!std::isfinite(v)) throw DoorError(kOverflow);
  double r = nearestWhole(v);  // halves to even
  // The range is checked after rounding. For 16 bits, 32767.4 is stored as 32767, while 32767.5
  // rounds to 32768 and throws.
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    throw DoorError(kOverflow);
  return static_cast<T>(r);
}

// Digits of |value| with a "," every three digits from the right.
std::string grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: in "1234567" before the 2 and
    // the 5, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

uint64_t magnitude(int64_t v) {
  // Negating INT64_MIN directly would overflow. One is added before the sign is turned and put
  // back in unsigned arithmetic.
  return v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
}

}  // namespace

int16_t toInt16(double v) {
  return roundInto<int16_t>(v);
}
int32_t toInt32(double v) {
  return roundInto<int32_t>(v);
}

std::string usingPicture(std::string_view picture, const std::vector<PictureValue>& values) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < picture.size()) {
    char c = picture[i];
    if (c == '\\') {
      size_t close = picture.find('\\', i + 1);
      // A backslash without a partner opens no field: the rest of the picture is copied as it
      // stands and no value is used up.
      if (close == std::string_view::npos) {
        out += picture.substr(i);
        break;
      }
      size_t width = close - i + 1;
      std::string text;
      if (next < values.size()) {
        if (auto* sv = std::get_if<std::string_view>(&values[next]))
          text = std::string(*sv);
        else
          text = std::to_string(std::get<int64_t>(values[next]));
        ++next;
      }
      // Pads or cuts to the field's width. A number in a string field is cut in the same way,
      // without the "%" that a number field would show.
      text.resize(width, ' ');
      out += text;
      i = close + 1;
    } else if (c == '#') {
      size_t end = i;
      bool comma = false;
      // A comma belongs to the field only after its first "#", and it counts towards the width:
      // "#,###" is five wide and just holds "1,234".
      while (end < picture.size() && (picture[end] == '#' || (picture[end] == ',' && end > i))) {
        comma = comma || picture[end] == ',';
        ++end;
      }
      size_t width = end - i;
      std::string text;
      if (next < values.size()) {
        int64_t v = 0;
        if (auto* n = std::get_if<int64_t>(&values[next]))
          v = *n;
        else
          v = static_cast<int64_t>(
              roundedHalfAway(numberOf(std::get<std::string_view>(values[next]))));
        ++next;
        text = comma ? grouped(magnitude(v)) : std::to_string(magnitude(v));
        // The sign goes on before the width is checked, so it needs room too: -5 fits "##", but in
        // "#" it becomes "%-5".
        if (v < 0) text = "-" + text;
        if (text.size() > width)
          text = "%" + text;
        else
          text = std::string(width - text.size(), ' ') + text;
      } else {
        text = std::string(width, ' ');
      }
      out += text;
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string formatNumber(int64_t value, std::string_view format) {
  size_t zeros = 0;
  bool comma = false;
  for (char c : format) {
    if (c == '0') ++zeros;
    if (c == ',') comma = true;
  }
  uint64_t m = magnitude(value);
  // Zero starts without digits, and only the "0" places of the format bring some back: "##0" gives
  // "0", while "###" gives an empty text.
  std::string digits = m == 0 ? std::string() : std::to_string(m);
  // Padding comes before grouping and the sign, so -7 in "00" gives "-07" and padded zeros are
  // grouped like other digits.
  if (digits.size() < zeros) digits = std::string(zeros - digits.size(), '0') + digits;
  std::string out;
  if (comma) {
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
  } else {
    out = digits;
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace base
