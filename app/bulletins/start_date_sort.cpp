// The diminishing-gap exchange sort of the sort table.
#include "app/bulletins/start_date_sort.h"

#include <cstddef>
#include <utility>

namespace app::bulletins {

using std::size_t;

void sortByStartDate(std::vector<SortEntry>& table, bool descending) {
  const size_t n = table.size();
  // Indices below are 1-based as in the table; entry i is table[i - 1].
  for (size_t gap = n / 2; gap > 0; gap /= 2) {
    size_t limit = n - gap;
    size_t switched;
    do {
      switched = 0;
      for (size_t i = 1; i <= limit; ++i) {
        SortEntry& a = table[i - 1];
        SortEntry& b = table[i - 1 + gap];
        if (descending ? a.startDate < b.startDate : a.startDate > b.startDate) {
          std::swap(a, b);
          switched = i;
        }
      }
      limit = switched;
    } while (switched != 0);
  }
}

}  // namespace app::bulletins
