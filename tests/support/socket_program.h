// The caller's own program (lrzsz) started on a socket of its own, as on the caller's machine.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Starts `argv` (found on PATH) in `cwd` with one end of a socket pair as its standard input
// and output and /dev/null as its standard error; `programFd` receives the other end. Returns
// its process id, -1 when it could not be started.
pid_t startOnSocket(const std::vector<std::string>& argv, const std::string& cwd, int& programFd);

}  // namespace testing_support
