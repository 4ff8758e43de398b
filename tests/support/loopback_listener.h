// A listening TCP socket on a free loopback port, for a test that plays a TCP server (a package's
// socket mode, a listener such as inetd).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

struct LoopbackListener {
  int fd = -1;
  int port = 0;  // 0 when no port could be had
  LoopbackListener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 1) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
      port = ntohs(addr.sin_port);
  }
  ~LoopbackListener() { ::close(fd); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  // The next connection, or -1 when none comes within `timeoutMs`.
  int accept(int timeoutMs) const {
    struct pollfd p {
      fd, POLLIN, 0
    };
    if (::poll(&p, 1, timeoutMs) != 1) return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

}  // namespace testing_support
