// The stdio backend (the door's standard input and output) and the inherited-descriptor
// backend (a connected socket or tty passed by number); a terminal is raw while the line is open.
#include "serial/descriptor_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "serial/fd_line.h"
#include "serial/host_io.h"

namespace serial {

namespace {

class DescriptorLine : public FdLine {
 public:
  DescriptorLine(int inFd, int outFd) : in_(inFd), out_(outFd) {}
  ~DescriptorLine() override { close(); }

  bool open(int, int16_t& status, bool fossil) override {
    if (!isOpen()) {
      for (int fd : {in_, out_}) {
        if (fd < 0) return openFailed("no descriptor");
        if (::fcntl(fd, F_GETFL) == -1)
          return openFailed("descriptor " + std::to_string(fd) + ": " + std::strerror(errno));
      }
      ignoreSigpipe();
      raw_ = ::isatty(in_) && enterRawMode(in_);
      attach(in_, out_);
    }
    if (fossil) status = kFossilSignature;
    return true;
  }

  void close() override {
    if (!isOpen()) return;
    if (raw_) leaveRawMode(in_);
    raw_ = false;
    detach();  // the descriptors stay open: closing them would end the connection
  }

  void setDtr(bool) override {}
  bool reopenable() const override { return false; }
  ChildEndpoint childEndpoint() const override {
    return isOpen() ? ChildEndpoint{.inFd = in_, .outFd = out_} : ChildEndpoint{};
  }

 private:
  int in_;
  int out_;
  bool raw_ = false;
};

}  // namespace

std::unique_ptr<Line> makeStdioLine() {
  return makeStdioLine(STDIN_FILENO, STDOUT_FILENO);
}

std::unique_ptr<Line> makeStdioLine(int inFd, int outFd) {
  return std::make_unique<DescriptorLine>(inFd, outFd);
}

std::unique_ptr<Line> makeDescriptorLine(int fd) {
  return std::make_unique<DescriptorLine>(fd, fd);
}

}  // namespace serial
