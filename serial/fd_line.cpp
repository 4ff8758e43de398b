// Descriptor lines: reads gated by poll, writes that never wait unbounded, and the carrier
// rules shared by the stdio, inherited-descriptor and tty-device backends.
#include "serial/fd_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "serial/host_io.h"
#include "serial/signals.h"

namespace serial {

namespace {
constexpr size_t kBufferCapacity = 4096;  // received bytes held before the kernel keeps the rest
constexpr size_t kWriteChunk = 256;       // what a writable terminal or pipe takes without waiting
constexpr int kStallSliceMs = 1000;
constexpr int kMaxStallSlices = 30;  // a line that takes nothing for 30 seconds is gone
constexpr int kMaxPurgeReads = 64;
}  // namespace

void FdLine::attach(int inFd, int outFd) {
  inFd_ = inFd;
  outFd_ = outFd;
  struct stat st {};
  socketOut_ = ::fstat(outFd, &st) == 0 && S_ISSOCK(st.st_mode);
  open_ = true;
  ended_ = false;
  writeFailed_ = false;
  buffer_.clear();
  head_ = 0;
}

void FdLine::detach() {
  open_ = false;
  inFd_ = -1;
  outFd_ = -1;
  buffer_.clear();
  head_ = 0;
}

void FdLine::pump() {
  if (!open_ || ended_) return;
  if (head_ == buffer_.size()) {
    buffer_.clear();
    head_ = 0;
  }
  size_t held = buffer_.size() - head_;
  if (held >= kBufferCapacity) return;
  char tmp[kBufferCapacity];
  ReadResult r = readReady(inFd_, tmp, kBufferCapacity - held);
  buffer_.append(tmp, r.count);
  if (r.ended) ended_ = true;
}

void FdLine::purgeInput() {
  if (!open_) return;
  buffer_.clear();
  head_ = 0;
  if (::isatty(inFd_)) ::tcflush(inFd_, TCIFLUSH);
  char tmp[kBufferCapacity];
  for (int i = 0; i < kMaxPurgeReads && !ended_; ++i) {
    ReadResult r = readReady(inFd_, tmp, sizeof tmp);
    if (r.ended) ended_ = true;
    if (r.count == 0) break;
  }
}

uint8_t FdLine::readChar() {
  if (!inputWaiting()) return 0;
  return static_cast<uint8_t>(buffer_[head_++]);
}

bool FdLine::inputWaiting() {
  if (!open_) return false;
  if (head_ == buffer_.size()) pump();
  return head_ < buffer_.size();
}

bool FdLine::carrierLost() {
  if (!open_) return false;
  if (hangupRequested() || writeFailed_) return true;
  if (modemCarrierLost()) return true;
  if (head_ < buffer_.size()) return false;  // unread bytes: an end of input is not reached yet
  pump();
  // End of input counts once the bytes that came before it have been read.
  return ended_ && head_ == buffer_.size();
}

int FdLine::waitFd() const {
  if (!open_) return -1;
  if (head_ < buffer_.size() || ended_ || writeFailed_ || hangupRequested()) {
    return alwaysReadableFd();
  }
  return inFd_;
}

bool FdLine::failWrite() {
  writeFailed_ = true;
  return false;
}

bool FdLine::waitWritable() {
  for (int slice = 0; slice < kMaxStallSlices; ++slice) {
    if (hangupRequested() || modemCarrierLost()) return false;
    struct pollfd p {
      outFd_, POLLOUT, 0
    };
    int n = ::poll(&p, 1, kStallSliceMs);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) continue;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    if (p.revents & POLLOUT) return true;
  }
  return false;
}

bool FdLine::writeBytes(std::string_view bytes) {
  if (!open_ || writeFailed_) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    if (hangupRequested()) return failWrite();
    const char* p = bytes.data() + done;
    size_t left = bytes.size() - done;
    ssize_t w;
    if (socketOut_) {
      w = ::send(outFd_, p, left, MSG_NOSIGNAL | MSG_DONTWAIT);
    } else {
      // The descriptor may be blocking: write only what a writable descriptor takes at once.
      if (!waitWritable()) return failWrite();
      w = ::write(outFd_, p, std::min(left, kWriteChunk));
    }
    if (w > 0) {
      done += static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitWritable()) return failWrite();
      continue;
    }
    return failWrite();  // EPIPE, EIO, ECONNRESET
  }
  return true;
}

}  // namespace serial
