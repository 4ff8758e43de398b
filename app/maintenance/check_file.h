// The check file TIDWEL.CHK: one 68-byte record of when the calendar was first and last started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app::maintenance {

inline constexpr size_t kCheckRecordSize = 68;
inline constexpr size_t kStoredBbsNameWidth = 40;

struct CheckRecord {
  double firstRunTime = 0;  // date and time the file was created
  int32_t reserved = 0;
  std::string storedBbsName;  // padded to 40 with blanks
  int16_t runCount = 0;
  double lastCheckDate = 0;  // today's date serial as of the latest start
  std::string prefix = "TW";
  float version = 2.2f;
};

std::string encodeCheckRecord(const CheckRecord& r);
// A shorter input is read as if padded with zero bytes.
CheckRecord decodeCheckRecord(std::string_view bytes);

}  // namespace app::maintenance
