// The built program run once as a tool (an option instead of a call), on a pseudo-terminal.
#pragma once

#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace calendar_testing {

// Runs the program with `arguments` in `cwd` and the environment changed by `env`; its exit
// code, and what it printed.
inline int runTool(const std::vector<std::string>& arguments, const std::string& cwd,
                   std::string& out, const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv{TIDEWELL_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing_support::PtySession tool(argv, cwd, env);
  const int code = tool.waitExit();
  out = tool.output();
  return code;
}

}  // namespace calendar_testing
