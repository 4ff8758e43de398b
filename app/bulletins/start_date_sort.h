// The order of the bulletins and the listing: the sort table of positions and start dates, and
// the diminishing-gap exchange sort that fixes where events with equal dates fall.
#pragma once

#include <cstdint>
#include <vector>

namespace app::bulletins {

struct SortEntry {
  int32_t position;  // the record's position in the events file, from 1
  double startDate;
};

// Sorts by start date, earliest first (latest first when `descending`), with the exchange sort
// whose gap halves from N div 2: the order of equal dates is this sort's, not a stable one's.
void sortByStartDate(std::vector<SortEntry>& table, bool descending);

}  // namespace app::bulletins
