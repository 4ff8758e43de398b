// The tty-device backend: the host's serial port, raw with RTS/CTS and XON/XOFF flow control in
// the format the BBS left, carrier from DCD, DTR ours, and the device held across reopens.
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
  ~TtyLine() override {
    close();
    letGoOfDevice();
  }

  bool open(int port, int16_t& status, bool fossil) override {
    if (!isOpen()) {
      std::string path = device_.empty() ? ttyDeviceForPort(port) : device_;
      if (path.empty()) {
        return openFailed("port " + std::to_string(port) + " names no serial device (ports 1 to " +
                          std::to_string(kMaxComPort) + ")");
      }
      // The descriptor kept since the last close, while it still reaches a live terminal: a
      // refresh (a close and an open) never lets go of the device, so it is never the device's
      // last close, which drops DTR (and the caller) where the mode asks for a hang-up on close.
      int fd = -1;
      if (keptFd_ >= 0 && keptPath_ == path && enterRawMode(keptFd_, RawKind::SerialPort)) {
        fd = keptFd_;
        keptFd_ = -1;
      } else {
        letGoOfDevice();
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return openFailed(path + ": " + std::strerror(errno));
        if (!enterRawMode(fd, RawKind::SerialPort)) {
          const int err = errno;
          ::close(fd);
          return openFailed(path + ": " + std::strerror(err));
        }
      }
      ignoreSigpipe();
      fd_ = fd;
      path_ = path;
      attach(fd, fd);
    }
    if (fossil) status = kFossilSignature;
    return true;
  }

  // The terminal gets its mode back; the descriptor is kept until the line goes or opens
  // another device.
  void close() override {
    if (!isOpen()) return;
    leaveRawMode(fd_);
    detach();
    keptFd_ = fd_;
    keptPath_ = path_;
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
  void letGoOfDevice() {
    if (keptFd_ >= 0) ::close(keptFd_);
    keptFd_ = -1;
  }

  std::string device_;
  std::string path_;  // the device opened
  int fd_ = -1;
  int keptFd_ = -1;       // the device's descriptor since the last close, in the mode as found
  std::string keptPath_;  // and the device it reaches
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
