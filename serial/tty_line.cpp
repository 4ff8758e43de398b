// The tty-device backend: the host's serial port, raw with hardware and XON/XOFF flow control,
// carrier from DCD and DTR under our control.
#include "serial/tty_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "serial/fd_line.h"
#include "serial/host_io.h"

namespace serial {

namespace {

class TtyLine : public FdLine {
 public:
  explicit TtyLine(std::string device) : device_(std::move(device)) {}
  ~TtyLine() override { close(); }

  bool open(int port, int16_t& status, bool fossil) override {
    if (!isOpen()) {
      std::string path = device_.empty() ? ttyDeviceForPort(port) : device_;
      if (path.empty()) {
        return openFailed("port " + std::to_string(port) + " names no serial device (ports 1 to " +
                          std::to_string(kMaxComPort) + ")");
      }
      int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return openFailed(path + ": " + std::strerror(errno));
      if (!enterRawMode(fd, RawKind::SerialPort)) {
        const int err = errno;
        ::close(fd);
        return openFailed(path + ": " + std::strerror(err));
      }
      ignoreSigpipe();
      fd_ = fd;
      path_ = path;
      attach(fd, fd);
    }
    if (fossil) status = kFossilSignature;
    return true;
  }

  void close() override {
    if (!isOpen()) return;
    leaveRawMode(fd_);
    detach();
    ::close(fd_);
    fd_ = -1;
  }

  void setDtr(bool on) override {
    if (!isOpen()) return;
    int bits = TIOCM_DTR;
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
  }

  bool reopenable() const override { return true; }
  // The device opened afresh, blocking, so the child's reads do not share the door's mode.
  ChildEndpoint childEndpoint() const override {
    return isOpen() ? ChildEndpoint{.device = path_} : ChildEndpoint{};
  }

 protected:
  bool modemCarrierLost() override {
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
      // A terminal without modem lines (a pseudo-terminal) has no carrier to lose.
      return errno != ENOTTY && errno != EINVAL;
    }
    return (bits & TIOCM_CAR) == 0;
  }

 private:
  std::string device_;
  std::string path_;  // the device opened
  int fd_ = -1;
};

}  // namespace

std::string ttyDeviceForPort(int port) {
  if (port < 1 || port > kMaxComPort) return {};
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<Line> makeTtyLine(std::string device) {
  return std::make_unique<TtyLine>(std::move(device));
}

}  // namespace serial
