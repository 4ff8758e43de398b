// The diminishing-gap sort of the sort table.
#include "app/bulletins/start_date_sort.h"

#include <cstddef>

namespace app::bulletins {

using std::size_t;

// The order is the one the exchange sort gives that, for each gap from N div 2 down by halves,
// swaps entries a gap apart while they are out of order (only strictly) until a pass swaps none.
// That leaves each chain of entries a gap apart sorted without moving equal dates past each
// other, nor anything past a date that compares false (not a number): the very order an
// insertion into each chain gives, which is what runs here, in far fewer steps.
void sortByStartDate(std::vector<SortEntry>& table, bool descending) {
  const size_t n = table.size();
  const auto outOfOrder = [descending](double earlier, double later) {
    return descending ? earlier < later : earlier > later;
  };
  for (size_t gap = n / 2; gap > 0; gap /= 2) {
    for (size_t i = gap; i < n; ++i) {
      const SortEntry moving = table[i];
      size_t j = i;
      for (; j >= gap && outOfOrder(table[j - gap].startDate, moving.startDate); j -= gap)
        table[j] = table[j - gap];
      table[j] = moving;
    }
  }
}

}  // namespace app::bulletins
