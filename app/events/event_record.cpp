// Byte layout of the event record and the date rules.
#include "app/events/event_record.h"

#include "app/events/record_bytes.h"
#include "base/convert.h"

namespace app::events {

namespace {

using bytes::get;
using bytes::getText;
using bytes::put;
using bytes::putText;

// Offsets of the fields in the record.
constexpr size_t kRecordNumberAt = 0;
// Each offset is the one before plus that field's width, with no alignment gaps: the 25-byte
// poster name at 2 ends at 27, and the 2-byte user number there puts the first double at 29.
constexpr size_t kPostedByAt = 2;
constexpr size_t kPosterUserNumberAt = 27;
constexpr size_t kDatePostedAt = 29;
constexpr size_t kContactNameAt = 37;
constexpr size_t kEventNameAt = 62;
constexpr size_t kStartDateAt = 92;
constexpr size_t kStartTimeAt = 100;
constexpr size_t kLocationAt = 108;
constexpr size_t kDescriptionAt = 148;
constexpr size_t kDeletedFlagAt = 468;
constexpr size_t kAdFileNameAt = 470;
constexpr size_t kEndDateAt = 478;
constexpr size_t kContactPhoneAt = 486;
constexpr size_t kReservedAt = 501;
// 501 + 11 = 512. This proves the end of the layout alone; a wrong offset further up still
// compiles.
static_assert(kReservedAt + kReservedWidth == kRecordSize);

}  // namespace

// The fields tile the 512 bytes, so the order of the writes is free and no byte keeps its initial
// zero by accident.
std::string encodeRecord(const EventRecord& r) {
  std::string out(kRecordSize, '\0');
  put<int16_t>(out, kRecordNumberAt, r.recordNumber);
  putText(out, kPostedByAt, kPostedByWidth, r.postedBy);
  put<int16_t>(out, kPosterUserNumberAt, r.posterUserNumber);
  put<double>(out, kDatePostedAt, r.datePosted);
  putText(out, kContactNameAt, kContactNameWidth, r.contactName);
  putText(out, kEventNameAt, kEventNameWidth, r.eventName);
  put<double>(out, kStartDateAt, r.startDate);
  put<double>(out, kStartTimeAt, r.startTime);
  putText(out, kLocationAt, kLocationWidth, r.location);
  putText(out, kDescriptionAt, kDescriptionWidth, r.description);
  put<int16_t>(out, kDeletedFlagAt, r.deletedFlag);
  putText(out, kAdFileNameAt, kAdFileNameWidth, r.adFileName);
  put<double>(out, kEndDateAt, r.endDate);
  putText(out, kContactPhoneAt, kContactPhoneWidth, r.contactPhone);
  for (size_t i = 0; i < kReservedWidth; ++i)
    out[kReservedAt + i] = static_cast<char>(r.reserved[i]);
  return out;
}

namespace {

// A text field as every reader gets it: bytes another program or a damaged record left there
// are shown as text, never sent on as the terminal's commands. (The ad's file name is kept as
// stored: it names a file and identifies the record.)
std::string shownText(std::string_view in, size_t at, size_t width) {
  // Decoding is therefore not always reversible: a control byte in a text comes back from
  // encodeRecord as a blank.
  return base::controlBytesAsBlanks(getText(in, at, width));
}

}  // namespace

// Unlike decodeRecord, this does not pad a short input, so callers pass a whole record.
double startDateOf(std::string_view recordBytes) {
  return get<double>(recordBytes, kStartDateAt);
}

DateSpan dateSpanOf(std::string_view recordBytes) {
  // A flag other than 0 counts as killed, not just -1.
  return {.startDate = get<double>(recordBytes, kStartDateAt),
          .endDate = get<double>(recordBytes, kEndDateAt),
          .killed = get<int16_t>(recordBytes, kDeletedFlagAt) != 0};
}

bool killedIn(std::string_view recordBytes) {
  return get<int16_t>(recordBytes, kDeletedFlagAt) != 0;
}

// Input beyond 512 bytes is ignored. Zero padding makes missing numbers 0, so a cut record reads
// as live.
EventRecord decodeRecord(std::string_view bytes) {
  std::string full(bytes.substr(0, kRecordSize));
  full.resize(kRecordSize, '\0');
  const std::string_view in = full;
  EventRecord r;
  r.recordNumber = get<int16_t>(in, kRecordNumberAt);
  r.postedBy = shownText(in, kPostedByAt, kPostedByWidth);
  r.posterUserNumber = get<int16_t>(in, kPosterUserNumberAt);
  r.datePosted = get<double>(in, kDatePostedAt);
  r.contactName = shownText(in, kContactNameAt, kContactNameWidth);
  r.eventName = shownText(in, kEventNameAt, kEventNameWidth);
  r.startDate = get<double>(in, kStartDateAt);
  r.startTime = get<double>(in, kStartTimeAt);
  r.location = shownText(in, kLocationAt, kLocationWidth);
  r.description = shownText(in, kDescriptionAt, kDescriptionWidth);
  r.deletedFlag = get<int16_t>(in, kDeletedFlagAt);
  r.adFileName = getText(in, kAdFileNameAt, kAdFileNameWidth);
  r.endDate = get<double>(in, kEndDateAt);
  r.contactPhone = shownText(in, kContactPhoneAt, kContactPhoneWidth);
  for (size_t i = 0; i < kReservedWidth; ++i)
    r.reserved[i] = static_cast<uint8_t>(in[kReservedAt + i]);
  return r;
}

// Gives 2 + 8 + 8 = 18 bytes, padding a short input as decodeRecord does.
std::string identityOf(std::string_view recordBytes) {
  std::string full(recordBytes.substr(0, kRecordSize));
  full.resize(kRecordSize, '\0');
  return full.substr(kRecordNumberAt, 2) + full.substr(kDatePostedAt, 8) +
         full.substr(kAdFileNameAt, kAdFileNameWidth);
}

// Must yield the same bytes as the overload above, since findHeld compares a decoded event with
// stored ones. Dates are compared as bits, not as numbers.
std::string identityOf(const EventRecord& r) {
  // The three fields as encodeRecord stores them, side by side.
  std::string id(2 + 8 + kAdFileNameWidth, '\0');
  put<int16_t>(id, 0, r.recordNumber);
  put<double>(id, 2, r.datePosted);
  putText(id, 10, kAdFileNameWidth, r.adFileName);
  return id;
}

// Start 45000 with end 45001 differs by 1 and is a single day; end 45002 makes two days.
bool isMultiDay(const EventRecord& r) {
  return r.endDate - r.startDate > 1;
}

// Noon is 0.5. Negative or not-a-number times fail the test too.
bool hasStartTime(const EventRecord& r) {
  return r.startTime > 0;
}

// With end 45002 the last day is 45001: not expired on 45001, expired on 45002.
bool isExpired(const EventRecord& r, double today) {
  return today >= r.endDate;
}

}  // namespace app::events
