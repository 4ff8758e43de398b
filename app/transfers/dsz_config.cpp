// The node's transfer configuration: DSZCFG.<node>, or the shared DSZCFG.
#include "app/transfers/dsz_config.h"

#include <vector>

#include "app/events/file_helpers.h"
#include "base/convert.h"
#include "base/files.h"

namespace app::transfers {

// Finds and reads the file that says how a node transfers: the node's own name is tried first,
// then the shared one, and the first present is read for at most two lines.
std::string dszConfigName(int nodeNumber) {
  return "DSZCFG." + base::trimmedNumber(nodeNumber);
}

std::string dszConfigFileOf(std::string_view workDirectory, int nodeNumber) {
  for (const std::string& name : {dszConfigName(nodeNumber), std::string(kSharedDszConfigName)})
    if (events::fileIsPresent(std::string(workDirectory) + "/" + name)) return name;
  return {};
}

std::optional<DszConfig> readDszConfig(std::string_view workDirectory, int nodeNumber) {
  const std::string name = dszConfigFileOf(workDirectory, nodeNumber);
  // No file and a blank first line give the same empty result; a missing second line only leaves
  // `portSpec` empty.
  if (name.empty()) return std::nullopt;
  const std::vector<std::string> lines =
      base::files::readLines(std::string(workDirectory) + "/" + name, 2);
  if (lines.empty() || base::trim(lines[0]).empty()) return std::nullopt;
  return DszConfig{.command = lines[0], .portSpec = lines.size() > 1 ? lines[1] : std::string()};
}

}  // namespace app::transfers
