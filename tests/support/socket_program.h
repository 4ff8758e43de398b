// A program started on a socket of its own: the caller's transfer program as it runs on the
// caller's machine, its standard input and output one end of a socket pair the test relays.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

struct SocketProgram {
  pid_t pid = -1;  // -1 when it could not be started
  int fd = -1;     // the test's end of the socket
};

// Starts `argv` (found on PATH) in `cwd` with one end of a new socket pair as its standard
// input and output, and its standard error appended to `errorFile` (/dev/null when empty).
SocketProgram startOnSocket(const std::vector<std::string>& argv, const std::string& cwd,
                            const std::string& errorFile = {});

}  // namespace testing_support
