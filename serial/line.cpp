// The parts of the line shared by every backend: the carrier watch, the send path and the trace.
#include "serial/line.h"

#include <fcntl.h>
#include <unistd.h>

namespace serial {

bool Line::charsWaiting() {
  if (!isOpen()) return false;
  if (carrierLost()) {
    noteCarrierLost();
    return false;
  }
  return inputWaiting();
}

void Line::send(std::string_view bytes) {
  if (!isOpen() || bytes.empty()) return;
  if (!tracePath_.empty()) {
    int fd = ::open(tracePath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      (void)n;  // the trace is a debugging aid; it never ends the call
      ::close(fd);
    }
  }
  if (carrierLost() || !writeBytes(bytes)) noteCarrierLost();
}

bool Line::takeCarrierLoss() {
  const bool lost = lossRecorded_;
  lossRecorded_ = false;
  return lost;
}

void Line::noteCarrierLost() {
  if (!watching_) return;
  watching_ = false;  // recorded once; the door ends the call
  lossRecorded_ = true;
}

}  // namespace serial
