// The parts of the line shared by every backend: the carrier event, the send path and the trace.
#include "serial/line.h"

#include <fcntl.h>
#include <unistd.h>

namespace serial {

bool Line::charsWaiting() {
  if (!isOpen()) return false;
  if (carrierLost()) {
    fireCarrierLost();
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
  if (carrierLost() || !writeBytes(bytes)) fireCarrierLost();
}

void Line::armCarrierEvent(std::function<void()> handler) {
  handler_ = std::move(handler);
  armed_ = true;
}

void Line::disarmCarrierEvent() { armed_ = false; }

void Line::fireCarrierLost() {
  if (!armed_ || !handler_) return;
  armed_ = false;  // the handler runs once; it ends the call
  auto handler = handler_;
  handler();
}

}  // namespace serial
