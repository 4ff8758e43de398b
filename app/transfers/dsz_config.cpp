// The node's transfer configuration DSZCFG.<node>.
#include "app/transfers/dsz_config.h"

#include <vector>

#include "app/events/file_helpers.h"
#include "base/convert.h"
#include "base/files.h"

namespace app::transfers {

// Finds and reads the transfer settings of one node, with an empty result standing for "no remote
// transfers".
std::string dszConfigName(int nodeNumber) {
  return "DSZCFG." + base::trimmedNumber(nodeNumber);
}

std::optional<DszConfig> readDszConfig(std::string_view workDirectory, int nodeNumber) {
  const std::string path = std::string(workDirectory) + "/" + dszConfigName(nodeNumber);
  if (!events::fileIsPresent(path)) return std::nullopt;
  const std::vector<std::string> lines = base::files::readLines(path, 2);
  // Trimming serves the blank test only; both lines are returned as read. A file with one line
  // still counts, with an empty `portSpec`.
  if (lines.empty() || base::trim(lines[0]).empty()) return std::nullopt;
  return DszConfig{.command = lines[0], .portSpec = lines.size() > 1 ? lines[1] : std::string()};
}

}  // namespace app::transfers
