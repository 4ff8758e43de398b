// Choosing a new event's ad file name.
#include "app/ads/ad_file_name.h"

#include "app/events/event_record.h"
#include "base/files.h"

namespace app::adding {

std::string chooseAdFileName(const events::EventsPaths& paths, std::mt19937& random) {
  std::uniform_int_distribution<int> letter(0, 25);
  events::EventRecord probe;
  for (;;) {
    probe.adFileName.clear();
    for (size_t i = 0; i < events::kAdFileNameWidth; ++i)
      probe.adFileName += static_cast<char>('A' + letter(random));
    // Whatever holds the name (an empty file, a link, a folder) keeps it.
    if (!base::files::nameTaken(events::adFilePath(paths, probe))) return probe.adFileName;
  }
}

}  // namespace app::adding
