// Byte layout of the check record.
#include "app/maintenance/check_file.h"

#include "app/events/record_bytes.h"

namespace app::maintenance {

namespace {

// Each offset is the one before plus that field's width: the 40-byte name at 12 ends at 52, and
// the two-byte run count ends at 54. The double at 54 is not on an 8-byte boundary, so a
// CheckRecord cannot be laid over these bytes and both functions go field by field.
constexpr size_t kFirstRunTimeAt = 0;
constexpr size_t kReservedAt = 8;
constexpr size_t kStoredBbsNameAt = 12;
constexpr size_t kRunCountAt = 52;
constexpr size_t kLastCheckDateAt = 54;
constexpr size_t kPrefixAt = 62;
constexpr size_t kVersionAt = 64;
// Checks only that the last field ends at 68, not that the fields between do not overlap.
static_assert(kVersionAt + 4 == kCheckRecordSize);

using events::bytes::get;
using events::bytes::put;
using events::bytes::putText;

}  // namespace

std::string encodeCheckRecord(const CheckRecord& r) {
  std::string out(kCheckRecordSize, '\0');
  put(out, kFirstRunTimeAt, r.firstRunTime);
  put(out, kReservedAt, r.reserved);
  putText(out, kStoredBbsNameAt, kStoredBbsNameWidth, r.storedBbsName);
  put(out, kRunCountAt, r.runCount);
  put(out, kLastCheckDateAt, r.lastCheckDate);
  putText(out, kPrefixAt, 2, r.prefix);
  put(out, kVersionAt, r.version);
  return out;
}

CheckRecord decodeCheckRecord(std::string_view bytes) {
  // Longer input is cut and shorter input zero-filled, so every read below stays in range. Empty
  // input gives a version of 0, not the struct's default 2.2.
  std::string full(bytes.substr(0, kCheckRecordSize));
  full.resize(kCheckRecordSize, '\0');
  CheckRecord r;
  r.firstRunTime = get<double>(full, kFirstRunTimeAt);
  r.reserved = get<int32_t>(full, kReservedAt);
  r.storedBbsName = full.substr(kStoredBbsNameAt, kStoredBbsNameWidth);
  r.runCount = get<int16_t>(full, kRunCountAt);
  r.lastCheckDate = get<double>(full, kLastCheckDateAt);
  r.prefix = full.substr(kPrefixAt, 2);
  r.version = get<float>(full, kVersionAt);
  return r;
}

}  // namespace app::maintenance
