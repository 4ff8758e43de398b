// The TCP backend: a connection the door makes to a server that a BBS package listens on for it
// (a package's socket mode), used as a socket line once connected.
#include "serial/tcp_line.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "serial/fd_line.h"
#include "serial/host_io.h"

namespace serial {

namespace {

// How long the door waits for the package's server to take the connection.
constexpr int kConnectTimeoutMs = 10000;

// Connects to `address` within the time-out; the descriptor, or -1 with errno set.
int connectWithin(const addrinfo& address) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          address.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return -1;
    }
    pollfd p{.fd = fd, .events = POLLOUT, .revents = 0};
    int ready;
    do {
      ready = ::poll(&p, 1, kConnectTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    int error = ready == 0 ? ETIMEDOUT : 0;
    socklen_t size = sizeof error;
    if (ready > 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (ready < 0) error = errno;
    if (error != 0) {
      ::close(fd);
      errno = error;
      return -1;
    }
  }
  return fd;
}

class TcpLine : public FdLine {
 public:
  TcpLine(std::string host, std::string port) : host_(std::move(host)), port_(std::move(port)) {}
  ~TcpLine() override {
    close();
    if (fd_ >= 0) ::close(fd_);
  }

  bool open(int, int16_t& status, bool fossil) override {
    if (!isOpen()) {
      if (fd_ < 0 && !connectToServer()) return false;
      ignoreSigpipe();
      attach(fd_, fd_);
    }
    if (fossil) status = kFossilSignature;
    return true;
  }

  void close() override {
    if (isOpen()) detach();  // the connection stays: closing it would end the call
  }

  void setDtr(bool) override {}
  bool reopenable() const override { return false; }
  ChildEndpoint childEndpoint() const override {
    return isOpen() ? ChildEndpoint{.inFd = fd_, .outFd = fd_} : ChildEndpoint{};
  }

 private:
  bool connectToServer() {
    const std::string where = "tcp:" + host_ + ":" + port_;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int e = ::getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found); e != 0)
      return openFailed(where + ": " + ::gai_strerror(e));
    std::string failure = "no address";
    for (const addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
      fd_ = connectWithin(*a);
      if (fd_ < 0) failure = std::strerror(errno);
    }
    ::freeaddrinfo(found);
    if (fd_ < 0) return openFailed(where + ": " + failure);
    return true;
  }

  std::string host_;
  std::string port_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<Line> makeTcpLine(std::string host, std::string port) {
  return std::make_unique<TcpLine>(std::move(host), std::move(port));
}

}  // namespace serial
