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

void Line::trace(std::string_view bytes) const {
  if (tracePath_.empty()) return;
  int fd = ::open(tracePath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t n = ::write(fd, bytes.data(), bytes.size());
  (void)n;  // the trace is a debugging aid; it never ends the call
  ::close(fd);
}

void Line::send(std::string_view bytes) {
  if (!isOpen() || bytes.empty()) return;
  trace(bytes);
  if (carrierLostBeforeSend() || !writeBytes(bytes)) noteCarrierLost();
}

size_t Line::sendSome(std::string_view bytes) {
  if (!isOpen() || bytes.empty()) return 0;
  const size_t sent = carrierLostBeforeSend() ? 0 : writeSome(bytes);
  if (sent == 0) {
    noteCarrierLost();
    return 0;
  }
  trace(bytes.substr(0, sent));
  return sent;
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
