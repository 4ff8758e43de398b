// The command line of a call: the options a package's argument list may carry after the
// configuration path, the LOCAL switch, and the node a run serves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace door {

// The options a package's argument list may carry after the configuration path: `--node N`
// (the node this run serves) and `--line SETTING` (the caller's line, as TIDEWELL_LINE names it).
struct CallOptions {
  std::vector<std::string> arguments;  // the program's arguments without these options
  int node = 0;                        // from --node; 0 when not given
  std::string line;                    // from --line; empty when not given
};
// Takes --node and --line out of `arguments`. Throws base::DoorError(5) for an option without
// its value or a node that is not a whole number from 1 to 32767.
CallOptions takeCallOptions(const std::vector<std::string>& arguments);

// The node the run serves: the drop file's own node when it names one (`dropFileNode` 1 or
// more), otherwise `commandLineNode` when given, otherwise the drop file's value as it is.
int16_t nodeOfRun(int16_t dropFileNode, int commandLineNode);

// True when the command line asks for a local run (LOCAL as one of its words, any case).
bool commandLineIsLocal(std::string_view commandLine);

}  // namespace door
