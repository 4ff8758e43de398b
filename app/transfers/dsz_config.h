// The node's transfer configuration DSZCFG.<node>, or the DSZCFG every node without one of its
// own shares: the program's line and the port line.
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
// The file without a node number, for every node that has none of its own.
inline constexpr const char* kSharedDszConfigName = "DSZCFG";

// The name of the file a node's transfers read in `workDirectory`: its own DSZCFG.<node> when
// that passes the presence test, else DSZCFG when that does; empty when neither does.
std::string dszConfigFileOf(std::string_view workDirectory, int nodeNumber);

// The node's configuration in `workDirectory`, from the file dszConfigFileOf names. Nothing
// when there is none (remote transfers are off) or its first line is blank. Lines after the
// second are ignored.
std::optional<DszConfig> readDszConfig(std::string_view workDirectory, int nodeNumber);

}  // namespace app::transfers
