// The part of the host backends that works on descriptors: buffered non-blocking reads, the
// carrier rules (end of input, hang-up, failed write, hang-up signal) and the write loop.
#pragma once

#include <cstddef>
#include <string>

#include "serial/host_io.h"
#include "serial/line.h"

namespace serial {

class FdLine : public Line {
 public:
  bool isOpen() const override { return open_; }
  void purgeInput() override;
  uint8_t readChar() override;
  bool carrierLost() override;
  // The input descriptor; a descriptor that is readable at once while bytes are already
  // buffered or the carrier is gone, so a wait never sleeps past them.
  int waitFd() const override;
  bool isTerminal() const override;
  // A pipe: until its reader has taken every byte; a socket: until its peer has them all.
  void drainOutput(int mostMs) override;

 protected:
  // Starts using the descriptors (the backend has opened or checked them). A TCP socket gets
  // TCP_NODELAY; a terminal or pipe that blocks is reached through a non-blocking descriptor of
  // the line's own, so the descriptors the door was handed keep their flags.
  void attach(int inFd, int outFd);
  // Stops using them and forgets buffered input and carrier state.
  void detach();
  int inFd() const { return inFd_; }
  bool writeBytes(std::string_view bytes) override;
  size_t writeSome(std::string_view bytes) override;
  // Only what is buffered: carrierLost(), which charsWaiting() asks first, has just read the
  // descriptor when the buffer was empty.
  bool inputWaiting() override;
  // Never reads: a caller who is gone shows in the write itself.
  bool carrierLostBeforeSend() override;
  // The modem reports the carrier gone (a tty device); descriptors without modem lines say no.
  virtual bool modemCarrierLost() { return false; }

 private:
  void pump();
  char* readRoom();  // a buffer of the capacity one read takes
  // One read of what the input has ready, into `buffer`, never waiting.
  ReadResult readSome(char* buffer, size_t capacity);
  bool waitWritable();
  size_t failWrite();

  int inFd_ = -1;     // as handed in: polled by waits
  int outFd_ = -1;    // as handed in
  int readFd_ = -1;   // what reads use: inFd_, or the line's own non-blocking descriptor
  int writeFd_ = -1;  // what writes use: outFd_, or the line's own non-blocking descriptor
  bool ownReadFd_ = false;
  bool ownWriteFd_ = false;
  bool readNonBlocking_ = false;   // a read never waits (else each read is gated by poll)
  bool writeNonBlocking_ = false;  // a write never waits (else each write is gated by poll)
  bool open_ = false;
  bool socketIn_ = false;
  bool socketOut_ = false;
  bool ended_ = false;        // no more input will come
  bool writeFailed_ = false;  // a write failed: the caller is gone
  std::string buffer_;        // received, not yet read, from head_
  std::string readRoom_;      // where each read lands (sized once; not on the stack)
  size_t head_ = 0;
};

}  // namespace serial
