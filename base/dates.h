// Date serials (days since 30 December 1899, the fraction the time of day) and date pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

struct CivilDate {
  int year = 1899;
  int month = 12;
  int day = 30;
};

// A number of a date or time as two digits at least: a leading zero below 10 ("07", "12").
std::string twoDigits(int n);

// The serial of a year, month and day; months and days out of range carry over
// (31 April is 1 May, month 13 is January of the next year, day 0 the last of the month before).
double dateSerial(int year, int month, int day);
// The fraction of a day for a time of day.
double timeSerial(int hour, int minute, int second);
// The calendar date of a serial's whole part.
CivilDate civilDate(double serial);
// Hours, minutes and seconds of a serial's fraction (rounded to the nearest second).
void timeOfDay(double serial, int& hour, int& minute, int& second);

// A serial in a display picture: "d" "dd" day, "m" "mm" month ("mm" after "h:" or "hh:" is
// minutes), "mmm" "mmmm" month name, "yy" "yyyy" year, "h" "hh" hour (12-hour when AM/PM is in
// the picture), "ss" seconds, "AM/PM" the half-day marker; other characters stand as they are.
std::string formatDate(double serial, std::string_view picture);

// Minute of the day of a text "HH:MM": the number of its first two characters times 60 plus
// the number of its last two.
int16_t minuteOfText(std::string_view hhmm);

// The PCBoard day number of a date.
int32_t pcboardDayNumber(int year, int month, int day);

}  // namespace base
