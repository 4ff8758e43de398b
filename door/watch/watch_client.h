// The sysop's side of watching, run from any terminal: the list of running nodes (--who) and
// attaching to one node's call (--watch NODE).
#pragma once

#include <optional>
#include <string>

namespace door::watch {

// The key that detaches a watcher from the call: Ctrl-] (no sysop key uses it).
inline constexpr char kDetachKey = '\x1d';

// Where a watcher looks for the nodes: the host setting, or RUN beside the configuration file
// when one is named, or RUN in the current directory.
std::string watcherRunFolder(const std::string& configPath);

// Prints the running nodes as a table on standard output; returns the exit code.
int listNodes(const std::string& folder);

// Draws node `node`'s console on this terminal and sends it this terminal's keys until the
// detach key or the end of the call; returns the exit code.
int watchNode(const std::string& folder, int node);

// Runs `tidewell --who [TIDWEL.CFG]` or `tidewell --watch NODE [TIDWEL.CFG]`; nullopt when the
// arguments ask for neither (the door's own run).
std::optional<int> runWatchCommand(int argc, char** argv);

}  // namespace door::watch
