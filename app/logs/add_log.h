// The add log TIDWEL.LOG: one four-line entry per added event, appended in one step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace app::logs {

struct AddLogEntry {
  std::string userName{};
  int nodeNumber = 1;
  base::LocalTime now{};
  std::string eventName{};   // the stored 30-character field
  int32_t recordNumber = 0;  // the new record's `recordNumber`
};

// The entry's four lines, each ending in CR LF.
std::string addLogText(const AddLogEntry& entry);
// Appends the entry to the add log in one locked write (entries of two nodes never mix).
void appendAddLog(std::string_view addLogFile, const AddLogEntry& entry);

}  // namespace app::logs
