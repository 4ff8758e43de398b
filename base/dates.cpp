// Date serial arithmetic, the date and time pictures (two digits and all), the PCBoard day number.
#include "base/dates.h"

#include <cmath>

#include "base/convert.h"

namespace base {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (month 1..12, any day).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day falls at the very end.
  y -= m <= 2;
  // Division cuts towards zero, so negative years are shifted first to round down; year -1 is then
  // in era -1, and yoe stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The fraction yields the days before each month counted from March: 0 for March, 31 for April,
  // 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 is the distance from 1 March of year 0 to 1
  // January 1970.
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days so that 365 divides evenly into years. Day 1460, a leap day, becomes
  // 1459 and stays in year 3 instead of opening year 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Turns the month formula of daysFromCivil round: day 31 gives month 1, April, and the next line
  // makes it the 1st.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  CivilDate c;
  // January and February go back to the calendar year they were moved out of.
  c.year = static_cast<int>(m <= 2 ? yoe + era * 400 + 1 : yoe + era * 400);
  c.month = static_cast<int>(m);
  c.day = static_cast<int>(d);
  return c;
}

// Day 0 of the serials, -25569 counted from 1970. dateSerial subtracts it and civilDate adds it,
// so the two must share it.
const int64_t kSerialEpoch = daysFromCivil(1899, 12, 30);

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

}  // namespace

std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

double dateSerial(int year, int month, int day) {
  int64_t m0 = static_cast<int64_t>(month) - 1;
  // Months outside 1 to 12 carry into the year: month 14 of 2025 is February 2026, and month 0 is
  // December of the year before.
  int64_t y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
  int64_t m = ((m0 % 12) + 12) % 12 + 1;
  // The day is added to the first of the month and may run over its end: 31 April is 1 May, and
  // day 0 is the last day of the month before.
  return static_cast<double>(daysFromCivil(y, m, 1) + day - 1 - kSerialEpoch);
}

double timeSerial(int hour, int minute, int second) {
  return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

CivilDate civilDate(double serial) {
  // Rounding down, not towards zero, keeps a negative serial on its own day: -0.25 belongs to 29
  // December 1899.
  return civilFromDays(static_cast<int64_t>(wholeAtOrBelow(serial)) + kSerialEpoch);
}

void timeOfDay(double serial, int& hour, int& minute, int& second) {
  double frac = serial - wholeAtOrBelow(serial);
  int64_t secs = roundedHalfAway(frac * 86400.0);
  // The last half second of a day rounds up to 86400, which would read 24:00:00, so it is held at
  // 23:59:59.
  if (secs >= 86400) secs = 86399;
  hour = static_cast<int>(secs / 3600);
  minute = static_cast<int>(secs / 60 % 60);
  second = static_cast<int>(secs % 60);
}

std::string formatDate(double serial, std::string_view pic) {
  CivilDate c = civilDate(serial);
  int h = 0, mi = 0, s = 0;
  timeOfDay(serial, h, mi, s);
  // Looked for in the whole picture beforehand, because the mark usually stands after the hour it
  // changes.
  const bool twelve = pic.find("AM/PM") != std::string_view::npos;
  std::string out;
  bool afterHour = false;  // the last token was an hour, so "mm" is minutes
  size_t i = 0;
  auto run = [&](char ch) {
    size_t n = 0;
    while (i + n < pic.size() && pic[i + n] == ch) ++n;
    return n;
  };
  while (i < pic.size()) {
    char ch = pic[i];
    if (pic.substr(i, 5) == "AM/PM") {
      out += h < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    if (ch == 'd') {
      size_t n = run('d');
      out += n >= 2 ? twoDigits(c.day) : std::to_string(c.day);
      i += n;
      afterHour = false;
    } else if (ch == 'm') {
      size_t n = run('m');
      // In "hh:mm" the "mm" is minutes, but in "mm/dd" or "mm:ss" it is the month. Three or more
      // letters are a month name even after an hour.
      if (afterHour && n <= 2) {
        out += n == 2 ? twoDigits(mi) : std::to_string(mi);
      } else if (n >= 4) {
        out += kMonths[c.month - 1];
      } else if (n == 3) {
        out += std::string(kMonths[c.month - 1]).substr(0, 3);
      } else {
        out += n == 2 ? twoDigits(c.month) : std::to_string(c.month);
      }
      i += n;
      afterHour = false;
    } else if (ch == 'y') {
      size_t n = run('y');
      out += n >= 4 ? std::to_string(c.year) : twoDigits(c.year % 100);
      i += n;
      afterHour = false;
    } else if (ch == 'h') {
      size_t n = run('h');
      int hh = h;
      if (twelve) {
        // On the twelve-hour clock 0 and 12 both show as 12, and 13 shows as 1.
        hh = h % 12;
        if (hh == 0) hh = 12;
      }
      out += n >= 2 ? twoDigits(hh) : std::to_string(hh);
      i += n;
      afterHour = true;
    } else if (ch == 's') {
      size_t n = run('s');
      out += n >= 2 ? twoDigits(s) : std::to_string(s);
      i += n;
      afterHour = false;
    } else {
      out += ch;
      ++i;  // a separator keeps an hour's claim on the "mm" after it
    }
  }
  return out;
}

int16_t minuteOfText(std::string_view hhmm) {
  std::string_view first = hhmm.substr(0, 2);
  std::string_view last = hhmm.size() >= 2 ? hhmm.substr(hhmm.size() - 2) : hhmm;
  // numberOf stops at the colon, so "8:30" works as well as "08:30": both give 8 x 60 + 30 = 510.
  // An empty text gives 0.
  return toInt16(numberOf(first) * 60 + numberOf(last));
}

int32_t pcboardDayNumber(int year, int month, int day) {
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The month is held within 1 to 12, as it picks an entry of the table.
  int m = month < 1 ? 1 : month > 12 ? 12 : month;
  // Years count as 365.25 days from 1900, in hundredths so that whole numbers suffice. For 2026
  // that is 4602150 / 100 = 46021, and 1 January becomes 46022.
  return static_cast<int32_t>((static_cast<int64_t>(year) * 36525 - 69397500) / 100) + day +
         kBefore[m - 1];
}

}  // namespace base
