// Starting the caller's own program on a socket pair.
#include "tests/support/socket_program.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

pid_t startOnSocket(const std::vector<std::string>& argv, const std::string& cwd, int& programFd) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pair[0]);
    ::close(pair[1]);
    return -1;
  }
  if (child == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(pair[1], 0);
    ::dup2(pair[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pair[1]);
  programFd = pair[0];
  return child;
}

}  // namespace testing_support
