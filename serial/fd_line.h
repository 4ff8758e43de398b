// The part of the host backends that works on descriptors: buffered non-blocking reads, the
// carrier rules (end of input, hang-up, failed write, hang-up signal) and the write loop.
#pragma once

#include <cstddef>
#include <string>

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

 protected:
  // Starts using the descriptors (the backend has opened or checked them).
  void attach(int inFd, int outFd);
  // Stops using them and forgets buffered input and carrier state.
  void detach();
  int inFd() const { return inFd_; }
  bool writeBytes(std::string_view bytes) override;
  bool inputWaiting() override;
  // The modem reports the carrier gone (a tty device); descriptors without modem lines say no.
  virtual bool modemCarrierLost() { return false; }

 private:
  void pump();
  bool waitWritable();
  bool failWrite();

  int inFd_ = -1;
  int outFd_ = -1;
  bool open_ = false;
  bool socketOut_ = false;
  bool ended_ = false;        // no more input will come
  bool writeFailed_ = false;  // a write failed: the caller is gone
  std::string buffer_;        // received, not yet read, from head_
  size_t head_ = 0;
};

}  // namespace serial
