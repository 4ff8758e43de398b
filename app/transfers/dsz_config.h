// The node's transfer configuration DSZCFG.<node>: the program's line and the port line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app::transfers {

struct DszConfig {
  std::string command{};   // `dszCommand`: the program with its path, or LRZSZ
  std::string portSpec{};  // `dszPortSpec`: what follows " portx " (empty when the line is missing)
};

// "DSZCFG." and the node's digits (node 12 reads DSZCFG.12).
std::string dszConfigName(int nodeNumber);

// The node's configuration in `workDirectory`. Nothing when the file fails the presence test
// (remote transfers are off) or its first line is blank. Lines after the second are ignored.
std::optional<DszConfig> readDszConfig(std::string_view workDirectory, int nodeNumber);

}  // namespace app::transfers
