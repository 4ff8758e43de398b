// Descriptor lines: reads and writes that never wait unbounded, TCP_NODELAY on sockets, and the
// carrier rules shared by the stdio, inherited-descriptor and tty-device backends.
#include "serial/fd_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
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
// What a writable terminal or pipe is sure to take at once, for a descriptor that blocks.
constexpr size_t kBlockingWriteChunk = 256;
constexpr int kStallSliceMs = 1000;
constexpr int kMaxStallSlices = 30;  // a line that takes nothing for 30 seconds is gone
constexpr int kMaxPurgeReads = 64;
constexpr int kDrainSliceMs = 10;  // how often a drain looks at what is still unsent

// The descriptor reads or writes go through: `fd` itself when it never waits (a socket is
// used with MSG_DONTWAIT), else one of the line's own when the object allows it, else `fd`
// gated by poll. Sets `own` when the descriptor was opened here, `nonBlocking` when it never
// waits.
int usableFd(int fd, bool socket, int accessMode, bool& own, bool& nonBlocking) {
  own = false;
  nonBlocking = socket || isNonBlocking(fd);
  if (nonBlocking) return fd;
  const int mine = reopenNonBlocking(fd, accessMode);
  if (mine < 0) return fd;
  own = nonBlocking = true;
  return mine;
}
}  // namespace

void FdLine::attach(int inFd, int outFd) {
  inFd_ = inFd;
  outFd_ = outFd;
  socketIn_ = isSocket(inFd);
  socketOut_ = isSocket(outFd);
  if (socketOut_) sendWithoutDelay(outFd);
  if (socketIn_ && inFd != outFd) sendWithoutDelay(inFd);
  readFd_ = usableFd(inFd, socketIn_, O_RDONLY, ownReadFd_, readNonBlocking_);
  writeFd_ = usableFd(outFd, socketOut_, O_WRONLY, ownWriteFd_, writeNonBlocking_);
  open_ = true;
  ended_ = false;
  writeFailed_ = false;
  buffer_.clear();
  head_ = 0;
}

void FdLine::detach() {
  if (ownReadFd_) ::close(readFd_);
  if (ownWriteFd_) ::close(writeFd_);
  ownReadFd_ = ownWriteFd_ = false;
  open_ = false;
  inFd_ = outFd_ = readFd_ = writeFd_ = -1;
  buffer_.clear();
  head_ = 0;
}

ReadResult FdLine::readSome(char* buffer, size_t capacity) {
  return readNonBlocking_ ? readNow(readFd_, buffer, capacity, socketIn_)
                          : readReady(readFd_, buffer, capacity);
}

char* FdLine::readRoom() {
  if (readRoom_.size() < kBufferCapacity) readRoom_.resize(kBufferCapacity);
  return readRoom_.data();
}

void FdLine::pump() {
  if (!open_ || ended_) return;
  if (head_ == buffer_.size()) {
    buffer_.clear();
    head_ = 0;
  }
  const size_t held = buffer_.size() - head_;
  if (held >= kBufferCapacity) return;
  const ReadResult g = readSome(readRoom(), kBufferCapacity - held);
  buffer_.append(readRoom_.data(), g.count);
  if (g.ended) ended_ = true;
}

void FdLine::purgeInput() {
  if (!open_) return;
  buffer_.clear();
  head_ = 0;
  if (::isatty(inFd_)) ::tcflush(inFd_, TCIFLUSH);
  for (int i = 0; i < kMaxPurgeReads && !ended_; ++i) {
    const ReadResult g = readSome(readRoom(), kBufferCapacity);
    if (g.ended) ended_ = true;
    if (g.count == 0) break;
  }
}

uint8_t FdLine::readChar() {
  if (open_ && head_ == buffer_.size()) pump();
  if (!inputWaiting()) return 0;
  return static_cast<uint8_t>(buffer_[head_++]);
}

bool FdLine::inputWaiting() {
  return open_ && head_ < buffer_.size();
}

bool FdLine::isTerminal() const {
  return open_ && ::isatty(inFd_) == 1;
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

bool FdLine::carrierLostBeforeSend() {
  if (!open_) return false;
  if (hangupRequested() || writeFailed_ || modemCarrierLost()) return true;
  return ended_ && head_ == buffer_.size();
}

int FdLine::waitFd() const {
  if (!open_) return -1;
  if (head_ < buffer_.size() || ended_ || writeFailed_ || hangupRequested()) {
    return alwaysReadableFd();
  }
  return inFd_;
}

size_t FdLine::failWrite() {
  writeFailed_ = true;
  return 0;
}

bool FdLine::waitWritable() {
  for (int slice = 0; slice < kMaxStallSlices; ++slice) {
    if (hangupRequested() || modemCarrierLost()) return false;
    struct pollfd p {
      writeFd_, POLLOUT, 0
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

size_t FdLine::writeSome(std::string_view bytes) {
  if (!open_ || writeFailed_) return 0;
  for (;;) {
    if (hangupRequested()) return failWrite();
    ssize_t w;
    if (socketOut_) {
      w = ::send(writeFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } else if (writeNonBlocking_) {
      w = ::write(writeFd_, bytes.data(), bytes.size());
    } else {
      // A descriptor that blocks: write only what a writable one takes at once.
      if (!waitWritable()) return failWrite();
      w = ::write(writeFd_, bytes.data(), std::min(bytes.size(), kBlockingWriteChunk));
    }
    if (w > 0) return static_cast<size_t>(w);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The line takes nothing now: wait until it takes something.
      if (!waitWritable()) return failWrite();
      continue;
    }
    return failWrite();  // EPIPE, EIO, ECONNRESET
  }
}

void FdLine::drainOutput(int mostMs) {
  if (!open_ || writeFailed_) return;
  struct stat st {};
  if (::fstat(outFd_, &st) != 0 || !(S_ISFIFO(st.st_mode) || socketOut_)) return;
  // FIONREAD on a pipe counts what its reader has not taken; SIOCOUTQ (TIOCOUTQ) on a socket
  // what its peer has not acknowledged.
  const unsigned long ask = socketOut_ ? TIOCOUTQ : FIONREAD;
  for (int waited = 0;; waited += kDrainSliceMs) {
    int unsent = 0;
    if (::ioctl(outFd_, ask, &unsent) != 0 || unsent <= 0 || waited >= mostMs) return;
    if (hangupRequested()) return;
    struct pollfd p {
      outFd_, 0, 0
    };
    // A pipe without a reader, a socket whose peer is gone: nothing more will be taken.
    if (::poll(&p, 1, kDrainSliceMs) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
  }
}

bool FdLine::writeBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t taken = writeSome(bytes);
    if (taken == 0) return false;
    bytes.remove_prefix(taken);  // a part taken: offer the rest at once
  }
  return true;
}

}  // namespace serial
