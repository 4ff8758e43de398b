// Number texts, the number of a text, field rounding and the two picture languages.
#include "base/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/error.h"
#include "tests/support/rng.h"

namespace {

// Checks the base conversions between numbers and text, the rounding beneath them and the two
// picture formatters. Most tests walk a table of inputs and expected results and name the failing
// input, so a new rule usually needs just another row. The rounding test instead compares its
// functions with the C library over fixed edge values and generated doubles. The tests share no
// state and can run in any order.
TEST(NumberText, PlainDecimalAndTrimmedForms) {
  struct Case {
    int64_t n;
    const char* plain;
    const char* decimal;
    const char* trimmed;
  } cases[] = {
      {7, " 7 ", " 7", "7"},
      {-3, "-3 ", "-3", "-3"},
      {0, " 0 ", " 0", "0"},
      {1954, " 1954 ", " 1954", "1954"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::plainNumber(c.n), c.plain);
    EXPECT_EQ(base::decimalText(c.n), c.decimal);
    EXPECT_EQ(base::trimmedNumber(c.n), c.trimmed);
  }
}

// Reading stops at the first character that cannot continue the number, so "12 34" gives 12 and
// "1e5" gives 1, exponents not being read. Leading spaces are skipped but a tab is not, which
// makes "\t9" zero.
TEST(NumberOfText, LeadingNumberOrZero) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1:", 1},      {"COM1", 0}, {"  42", 42}, {"-17abc", -17}, {"+5", 5},
      {"3.75", 3.75}, {".5", 0.5}, {"", 0},      {"-", 0},        {"  12 34", 12},
      {"007", 7},     {"1e5", 1},  {"\t9", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(base::numberOf(c.text), c.value) << c.text;
}

TEST(FieldRounding, HalfToEvenAndOverflow) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {{"2.5", 2}, {"3.5", 4},       {"-2.5", -2},
               {"2.6", 3}, {"32767", 32767}, {"-32768", -32768}};
  for (const auto& c : cases) EXPECT_EQ(base::number16(c.text), c.value) << c.text;
  EXPECT_EQ(base::number32("2147483647"), 2147483647);
  EXPECT_EQ(base::number32("0.5"), 0);
  EXPECT_EQ(base::number32("1.5"), 2);

  // A call that returns reaches ADD_FAILURE, so a silently wrapped value cannot pass; the handler
  // then pins the error number, not just the type.
  for (const char* text : {"32768", "-32769", "99999999"}) {
    try {
      base::number16(text);
      ADD_FAILURE() << text << " did not overflow";
    } catch (const base::DoorError& e) {
      EXPECT_EQ(e.number(), 6) << text;
    }
  }
  EXPECT_THROW(base::number32("2147483648"), base::DoorError);
  // The range check applies to the rounded value: 32767.4 becomes 32767, which still fits.
  EXPECT_NO_THROW(base::number16("32767.4"));
}

// The program's own rounding against the C library's, bit for bit (the sign of a zero too):
// halves, the edges of 2^52 and 2^63, the value just under a half, infinities and not-a-number,
// then many doubles of every size made from random bits.
TEST(WholeNumberRounding, MatchesTheCLibraryBitForBit) {
  const double inf = std::numeric_limits<double>::infinity();
  // Adding 0.5 to 0.49999999999999994 already gives 1.0 in a double, so rounding by "add a half
  // and floor" would fail here.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -1.5,
                                2.5,
                                -2.5,
                                0.49999999999999994,
                                -0.49999999999999994,
                                1e-300,
                                -1e-300,
                                0.7,
                                -0.7,
                                46000.25,
                                -693593.75,
                                4503599627370495.5,
                                -4503599627370495.5,
                                4503599627370496.0,
                                9007199254740993.0,
                                9223372036854774784.0,
                                -9223372036854775808.0,
                                9223372036854775808.0,
                                1e300,
                                -1e300,
                                inf,
                                -inf,
                                std::numeric_limits<double>::quiet_NaN()};
  testing_support::Rng rng = testing_support::Rng::seeded(52);
  // Random bit patterns are mostly huge or tiny, with few fractions near ordinary sizes, so each
  // pass adds a second value in steps of 1/64, where exact halves turn up.
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = (static_cast<uint64_t>(rng.next()) << 32) | rng.next();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    // Values of the sizes dates and answers have, with fractions.
    values.push_back((static_cast<double>(rng.next()) - 2147483648.0) / 64.0);
  }
  // Comparing bytes tells -0.0 from 0.0, which == would not; NaN needs its own case because its
  // payload bits may differ.
  const auto same = [](double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
  };
  for (const double v : values) {
    // nearbyint follows the current rounding mode, so this relies on the default, half to even.
    EXPECT_TRUE(same(base::nearestWhole(v), std::nearbyint(v))) << v;
    EXPECT_TRUE(same(base::wholeAtOrBelow(v), std::floor(v))) << v;
    // The bound is 2^63. llround has no specified result beyond the int64_t range, so there the
    // expected answer is the minimum; -2^63 also takes that branch, and the minimum is its exact
    // value.
    if (std::isfinite(v) && std::fabs(v) < 9.2233720368547758e18)
      EXPECT_EQ(base::roundedHalfAway(v), std::llround(v)) << v;
    else
      EXPECT_EQ(base::roundedHalfAway(v), std::numeric_limits<int64_t>::min()) << v;
  }
}

TEST(Trim, BlanksOnly) {
  EXPECT_EQ(base::trim("  a b  "), "a b");
  EXPECT_EQ(base::trim("\tx "), "\tx");
  EXPECT_EQ(base::trim("   "), "");
  EXPECT_EQ(base::toUpper("door.sys \x82"), "DOOR.SYS \x82");
}

// A number too wide for its field is printed whole after a percent sign, as 1234 in ### gives
// %1234. A minus sign uses a column, and fields left without a value become blanks: four plus
// three in the last row.
TEST(UsingPicture, StringFieldsAndNumbers) {
  struct Case {
    const char* picture;
    std::vector<base::PictureValue> values;
    const char* out;
  } cases[] = {
      // A string field is as wide as the run, both backslashes included.
      {"\\  \\|", {std::string_view("abcdef")}, "abcd|"},
      {"\\    \\|", {std::string_view("ab")}, "ab    |"},
      {"NODE : ###", {int64_t{7}}, "NODE :   7"},
      {"NODE : ###", {int64_t{123}}, "NODE : 123"},
      {"NODE : ###", {int64_t{1234}}, "NODE : %1234"},
      {"#####", {int64_t{45678}}, "45678"},
      {"##,###", {int64_t{12345}}, "12,345"},
      {"a \\ \\ b ###", {std::string_view("xyz"), int64_t{-5}}, "a xyz b  -5"},
      {"no fields", {}, "no fields"},
      {"\\  \\###", {}, "       "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base::usingPicture(c.picture, c.values), c.out) << c.picture;
}

// Unlike the picture fields above, the result is neither padded nor marked when it outgrows the
// format: 5 in ##0 is "5", and 1234567 in ##,### keeps grouping by threes.
TEST(FormatNumber, DisplayFormats) {
  struct Case {
    int64_t v;
    const char* format;
    const char* out;
  } cases[] = {
      {0, "##0", "0"},          {5, "##0", "5"},
      {1234, "##0", "1234"},    {12345, "##,###", "12,345"},
      {1234, "#,###", "1,234"}, {123, "###", "123"},
      {12, "##", "12"},         {1234567, "##,###", "1,234,567"},
      {-42, "##0", "-42"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base::formatNumber(c.v, c.format), c.out) << c.v << " " << c.format;
}

}  // namespace
