// Date serials, their carry rules, the date and time pictures and the PCBoard day number.
#include "base/dates.h"

#include <gtest/gtest.h>

#include "base/clock.h"

namespace {

// A serial counts days with 1899-12-30 as day 0, so 1900-01-01, two days later, is 2. Each case
// goes both ways, because civilDate must undo what dateSerial computes, leap day included.
TEST(DateSerial, KnownDatesRoundTrip) {
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {1996, 3, 5, 35129}, {2000, 2, 29, 36585},
      {2026, 12, 22, 46378}, {1994, 12, 21, 34689},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(base::dateSerial(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    base::CivilDate back = base::civilDate(c.serial);
    EXPECT_EQ(back.year, c.y);
    EXPECT_EQ(back.month, c.m);
    EXPECT_EQ(back.day, c.d);
  }
}

// Days and months outside their range carry into the neighbouring month or year instead of
// failing. Day 0 is the last day of the month before, so March 0 gives February 29 in 1996, a leap
// year, while February 29 of 1999 runs on to March 1. Month 0 is December of the year before.
TEST(DateSerial, OverflowCarries) {
  EXPECT_EQ(base::dateSerial(1996, 4, 31), base::dateSerial(1996, 5, 1));
  EXPECT_EQ(base::dateSerial(1996, 12, 30) + 2, base::dateSerial(1997, 1, 1));
  EXPECT_EQ(base::dateSerial(1996, 13, 1), base::dateSerial(1997, 1, 1));
  EXPECT_EQ(base::dateSerial(1996, 3, 0), base::dateSerial(1996, 2, 29));
  EXPECT_EQ(base::dateSerial(1996, 0, 1), base::dateSerial(1995, 12, 1));
  EXPECT_EQ(base::dateSerial(1999, 2, 29), base::dateSerial(1999, 3, 1));
}

// The whole part of a serial is the day and the fraction is the time, so the two are simply added.
// In a picture, mm after an hour means minutes and elsewhere the month: the evening value gives 30
// in hh:mm:ss but 03 in mm-dd-yyyy. AM/PM turns h into a 12-hour value, where hour 0 shows as 12.
TEST(DatePictures, EveryPictureTheProgramUses) {
  const double evening = base::dateSerial(1996, 3, 5) + base::timeSerial(19, 30, 5);
  const double morning = base::dateSerial(1996, 1, 5) + base::timeSerial(0, 7, 9);
  struct Case {
    double serial;
    const char* picture;
    const char* out;
  } cases[] = {
      {evening, "mmmm d, yyyy", "March 5, 1996"},
      {evening, "mmm dd, yyyy", "Mar 05, 1996"},
      {evening, "mmm d", "Mar 5"},
      {morning, "ddmmmyy", "05Jan96"},
      {evening, "h:mm AM/PM", "7:30 PM"},
      {morning, "h:mm AM/PM", "12:07 AM"},
      {base::timeSerial(12, 0, 0), "h:mm AM/PM", "12:00 PM"},
      {evening, "mm-dd-yyyy", "03-05-1996"},
      {evening, "hh:mm:ss", "19:30:05"},
      {morning, "hh:mm:ss", "00:07:09"},
      {evening, "mmmm d, yyyy -=- h:mm AM/PM", "March 5, 1996 -=- 7:30 PM"},
      {evening, " h:mm AM/PM", " 7:30 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::formatDate(c.serial, c.picture), c.out) << c.picture;
}

TEST(ClockTexts, HhmmAndMinuteOfText) {
  base::LocalTime t{2026, 12, 22, 9, 5, 7, 0};
  EXPECT_EQ(base::hhmm(t), "09:05");
  EXPECT_EQ(base::hhmmss(t), "09:05:07");
  // 9 * 60 + 5 = 545 minutes, and 545 * 60 + 7 = 32707 seconds.
  EXPECT_EQ(base::minuteOfDay(t), 545);
  EXPECT_EQ(base::secondOfDay(t), 32707);
  EXPECT_EQ(base::minuteOfText("23:50"), 1430);
  EXPECT_EQ(base::minuteOfText("14:05"), 845);
  EXPECT_EQ(base::minuteOfText(""), 0);
}

// This number is not interchangeable with dateSerial: 1994-12-21 has serial 34689 but day number
// 34688, while for 1996-01-15 both are 35079.
TEST(PcboardDayNumber, KnownDays) {
  EXPECT_EQ(base::pcboardDayNumber(1994, 12, 21), 34688);
  EXPECT_EQ(base::pcboardDayNumber(1996, 1, 15), 35079);
}

TEST(FakeClock, WaitsJumpInVirtualTimeAndCrossMidnight) {
  base::FakeClock clock({2026, 12, 31, 23, 59, 50, 0});
  clock.delay(15);
  base::LocalTime t = clock.now();
  EXPECT_EQ(t.year, 2027);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(base::secondOfDay(t), 5);
  EXPECT_EQ(clock.waitedMs(), 15000);
}

}  // namespace
