// The 512-byte event record: its fields, its byte layout, and the rules drawn from its dates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace app::events {

inline constexpr size_t kRecordSize = 512;

// Widths of the text fields (code page 437, padded on the right with blanks).
inline constexpr size_t kPostedByWidth = 25;
inline constexpr size_t kContactNameWidth = 25;
inline constexpr size_t kEventNameWidth = 30;
inline constexpr size_t kLocationWidth = 40;
inline constexpr size_t kDescriptionWidth = 320;
inline constexpr size_t kAdFileNameWidth = 8;
inline constexpr size_t kContactPhoneWidth = 15;
inline constexpr size_t kReservedWidth = 11;

// One event. Text fields hold the stored bytes, padding included once a record has been read;
// dates are date serials (days since 30 December 1899, the fraction the time of day).
struct EventRecord {
  int16_t recordNumber = 0;  // the position it was appended at; never renumbered
  std::string postedBy;
  int16_t posterUserNumber = 0;
  double datePosted = 0;
  std::string contactName;
  std::string eventName;
  double startDate = 0;
  double startTime = 0;  // fraction of a day; 0 means no time given
  std::string location;
  std::string description;
  int16_t deletedFlag = 0;  // 0 live, -1 killed and waiting to be packed away
  std::string adFileName;
  double endDate = 0;  // the first day after the event
  std::string contactPhone;
  std::array<uint8_t, kReservedWidth> reserved{};  // carried as read; zero in a new record
};

inline constexpr int16_t kKilled = -1;

// The record's 512 bytes: little-endian integers and doubles, texts padded with blanks or cut.
std::string encodeRecord(const EventRecord& r);
// The record held in 512 bytes; a shorter input is read as if padded with zero bytes.
EventRecord decodeRecord(std::string_view bytes);

// The start date held in a record's bytes, read without decoding the rest.
double startDateOf(std::string_view recordBytes);
// True when the record's bytes hold a deleted flag other than 0 (killed, waiting for a pack):
// every reader passes such a record by.
bool killedIn(std::string_view recordBytes);

// A record's days and whether it is killed, read from its bytes without decoding the rest.
struct DateSpan {
  double startDate = 0;
  double endDate = 0;  // the first day after the event
  bool killed = false;
};
DateSpan dateSpanOf(std::string_view recordBytes);

// The bytes that tell one stored event from another: `recordNumber`, `datePosted` and
// `adFileName` as stored (positions move when the file is packed; these do not).
std::string identityOf(std::string_view recordBytes);
std::string identityOf(const EventRecord& r);

// More than one day long (`endDate` - `startDate` > 1); its last day is `endDate` - 1.
bool isMultiDay(const EventRecord& r);
// A start time was given (`startTime` > 0; midnight counts as none).
bool hasStartTime(const EventRecord& r);
// Past its last day: today >= `endDate`. A record whose end date is not a number never expires.
bool isExpired(const EventRecord& r, double today);

}  // namespace app::events
