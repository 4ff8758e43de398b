// Starting a program on a socket of its own.
#include "tests/support/socket_program.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

// Both ends of the pair exist before the fork, so each process inherits them. A failed socketpair
// or fork returns -1 in both fields, but a failed chdir or exec shows only as exit status 126 or
// 127.
SocketProgram startOnSocket(const std::vector<std::string>& argv, const std::string& cwd,
                            const std::string& errorFile) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pair[0]);
    ::close(pair[1]);
    return {};
  }
  if (child == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(pair[1], 0);
    ::dup2(pair[1], 1);
    const int error = errorFile.empty()
                          ? ::open("/dev/null", O_WRONLY)
                          : ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // If the open failed, the child keeps the standard error it inherited.
    if (error >= 0) ::dup2(error, 2);
    // execvp needs a null-terminated array of mutable pointers; these borrow the strings of
    // `argv`.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pair[1]);
  // The caller must close `fd` and reap `pid`.
  return {.pid = child, .fd = pair[0]};
}

}  // namespace testing_support
