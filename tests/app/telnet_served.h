// The door served on TCP connections such as inetd and socat serve it, with telnet on: a
// connection to a loopback listener and the door started on the accepted end.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace calendar_testing {

// A connection to the loopback `port`; -1 when none could be made.
inline int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// The door started as a TCP listener such as inetd starts it: the connection as its standard
// input and output, standard error to a file. `argv` is what runs (the door on TIDWEL.CFG unless
// told), with `env` ("NAME=value") set after TIDEWELL_TELNET=1 and TIDEWELL_PAUSES=0.
struct ServedDoor {
  pid_t pid = -1;
  ServedDoor(int connection, const std::string& cwd, const std::string& stderrPath,
             const std::vector<std::string>& argv = {TIDEWELL_BINARY, "TIDWEL.CFG"},
             const std::vector<std::string>& env = {}) {
    pid = ::fork();
    if (pid != 0) return;
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(connection, 0) < 0 || ::dup2(connection, 1) < 0 || ::dup2(err, 2) < 0)
      ::_exit(125);
    ::setenv("TIDEWELL_TELNET", "1", 1);
    ::setenv("TIDEWELL_PAUSES", "0", 1);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ~ServedDoor() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // The exit code, once the door has ended (its caller's client has seen the connection close).
  int exitCode() {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

}  // namespace calendar_testing
