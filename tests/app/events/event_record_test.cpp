// The event record's byte layout and the rules drawn from its dates.
#include "app/events/event_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/dates.h"

namespace {

using app::events::decodeRecord;
using app::events::encodeRecord;
using app::events::EventRecord;

// Little-endian bytes of a value, written here by hand so the test does not lean on the codec.
template <typename T>
void at(std::string& rec, size_t offset, T v) {
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  for (size_t i = 0; i < sizeof v; ++i) rec[offset + i] = static_cast<char>(b[i]);  // host is LE
}

void text(std::string& rec, size_t offset, size_t width, const std::string& s) {
  std::string padded = s;
  padded.resize(width, ' ');
  rec.replace(offset, width, padded);
}

// A record laid out from the offset table, with a NUL and control bytes in its texts and the
// reserved tail holding odd bytes.
std::string handMadeRecord() {
  std::string rec(512, '\x55');
  at<int16_t>(rec, 0, 26);
  text(rec, 2, 25, "PAT POSTER");
  at<int16_t>(rec, 27, -2);
  at<double>(rec, 29, 35400.0);
  text(rec, 37, 25, "Pat");
  text(rec, 62, 30, std::string("Swap\0Meet\x1b[2J", 13));
  at<double>(rec, 92, 35429.0);
  at<double>(rec, 100, 0.8125);
  text(rec, 108, 40, "Hall \xB0 B");
  text(rec, 148, 320, "Bring a dish.");
  at<int16_t>(rec, 468, -1);
  text(rec, 470, 8, "QWERTYUI");
  at<double>(rec, 478, 35432.0);
  text(rec, 486, 15, "555-0123");
  for (size_t i = 0; i < 11; ++i) rec[501 + i] = static_cast<char>(0xF0 + i);
  return rec;
}

TEST(EventRecordLayout, ReadsEveryFieldAtItsOffsetAndWritesTheSameBytes) {
  const std::string rec = handMadeRecord();
  const EventRecord r = decodeRecord(rec);
  EXPECT_EQ(r.recordNumber, 26);
  EXPECT_EQ(r.postedBy, "PAT POSTER" + std::string(15, ' '));
  EXPECT_EQ(r.posterUserNumber, -2);
  EXPECT_EQ(r.datePosted, 35400.0);
  EXPECT_EQ(r.contactName.size(), 25u);
  // The NUL and the ESC of the name come out as blanks: shown as text, never as commands.
  EXPECT_EQ(r.eventName, "Swap Meet [2J" + std::string(17, ' '));
  EXPECT_EQ(r.startDate, 35429.0);
  EXPECT_EQ(r.startTime, 0.8125);
  EXPECT_EQ(r.location.substr(0, 8), "Hall \xB0 B");
  EXPECT_EQ(r.description.size(), 320u);
  EXPECT_EQ(r.deletedFlag, -1);
  EXPECT_EQ(r.adFileName, "QWERTYUI");
  EXPECT_EQ(r.endDate, 35432.0);
  EXPECT_EQ(r.contactPhone, "555-0123       ");
  EXPECT_EQ(r.reserved[0], 0xF0);
  EXPECT_EQ(r.reserved[10], 0xFA);
  std::string shown = rec;
  shown[62 + 4] = ' ';
  shown[62 + 9] = ' ';
  EXPECT_EQ(encodeRecord(r), shown);  // every other byte as it was
}

// Whatever control bytes reach a record's texts (another program, an old file, damage), no
// reader of the record gets them: every text field shows them as blanks, and the bytes the
// record is known by stay as they were.
TEST(EventRecordLayout, ControlBytesInEveryTextFieldComeOutAsBlanks) {
  const std::string evil =
      "A\x1b]0;owned\x07"
      "B\x1b[2J\x1b[?1049h\x1b[6n\x7f\x01\r\nZ";
  const std::string shownEvil = "A ]0;owned B [2J [?1049h [6n    Z";
  struct Field {
    size_t at, width;
    std::string EventRecord::*member;
  } fields[] = {
      {2, 25, &EventRecord::postedBy},       {37, 25, &EventRecord::contactName},
      {62, 30, &EventRecord::eventName},     {108, 40, &EventRecord::location},
      {148, 320, &EventRecord::description}, {486, 15, &EventRecord::contactPhone},
  };
  for (const Field& f : fields) {
    std::string rec = handMadeRecord();
    text(rec, f.at, f.width, evil.substr(0, f.width));
    const EventRecord r = decodeRecord(rec);
    std::string want = shownEvil.substr(0, f.width);
    want.resize(f.width, ' ');
    EXPECT_EQ(r.*f.member, want) << f.at;
    EXPECT_EQ(app::events::identityOf(rec), app::events::identityOf(r));
  }
}

TEST(EventRecordLayout, PadsShortTextsCutsLongOnesAndZeroesANewRecordsTail) {
  EventRecord r;
  r.eventName = std::string(40, 'N');
  r.contactPhone = "1";
  const std::string rec = encodeRecord(r);
  ASSERT_EQ(rec.size(), 512u);
  EXPECT_EQ(rec.substr(62, 30), std::string(30, 'N'));
  EXPECT_EQ(rec.substr(92, 8), std::string(8, '\0'));  // the cut text did not spill over
  EXPECT_EQ(rec.substr(486, 15), "1" + std::string(14, ' '));
  EXPECT_EQ(rec.substr(501), std::string(11, '\0'));
}

TEST(EventRecordLayout, NotANumberAndHugeDatesSurviveTheRoundTrip) {
  EventRecord r;
  r.startDate = std::numeric_limits<double>::quiet_NaN();
  r.endDate = 1e308;
  const std::string rec = encodeRecord(r);
  const EventRecord back = decodeRecord(rec);
  EXPECT_TRUE(std::isnan(back.startDate));
  EXPECT_EQ(back.endDate, 1e308);
  EXPECT_EQ(encodeRecord(back), rec);
}

TEST(EventDates, MultiDayStartTimeAndExpiry) {
  const double march5 = base::dateSerial(1996, 3, 5);
  EventRecord oneDay;
  oneDay.startDate = march5;
  oneDay.endDate = march5 + 1;
  EventRecord threeDays = oneDay;
  threeDays.endDate = march5 + 3;
  EXPECT_FALSE(app::events::isMultiDay(oneDay));
  EXPECT_TRUE(app::events::isMultiDay(threeDays));

  EXPECT_FALSE(app::events::hasStartTime(oneDay));  // midnight counts as no time
  oneDay.startTime = base::timeSerial(19, 30, 0);
  EXPECT_TRUE(app::events::hasStartTime(oneDay));

  EXPECT_FALSE(app::events::isExpired(oneDay, march5));
  EXPECT_TRUE(app::events::isExpired(oneDay, march5 + 1));
  EventRecord broken = oneDay;
  broken.endDate = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(app::events::isExpired(broken, march5 + 1000));
}

}  // namespace
