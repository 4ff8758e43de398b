// The caller's line: one interface over the stdio, inherited-descriptor, tty-device and scripted
// backends, with the carrier watch that reports a lost carrier to the door. Every byte sent to
// the caller passes through send().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace serial {

// How a program run on the line reaches the caller: descriptors to duplicate onto its standard
// input and output, or a device to open for it. Neither: the line cannot be handed over.
struct ChildEndpoint {
  int inFd = -1;
  int outFd = -1;
  std::string device{};
  bool usable() const { return (inFd >= 0 && outFd >= 0) || !device.empty(); }
};

// The answer a FOSSIL driver gives when it is present; our backends always give it on open.
inline constexpr int16_t kFossilSignature = 0x1954;

class Line : public base::Waitable {
 public:
  ~Line() override = default;

  // Opens the line for `port` (speed and format left as they are, flow control 3). `status`
  // is the IRQ on the way in and receives the FOSSIL answer when `fossil` is set. Returns false
  // when the line cannot be opened.
  virtual bool open(int port, int16_t& status, bool fossil) = 0;
  // Gives the line back as it was found (the terminal mode restored).
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Discards every received byte not yet read.
  virtual void purgeInput() = 0;
  // True when at least one received byte can be read; false once the carrier is gone (which the
  // carrier watch records).
  bool charsWaiting();
  // The next received byte, 0 when none is waiting; never blocks.
  virtual uint8_t readChar() = 0;
  // True when the carrier is gone (hang-up, end of input, a failed write, SIGHUP or SIGTERM);
  // false when the line is not open.
  virtual bool carrierLost() = 0;
  // 0 lowers DTR (the modem hangs up), 1 raises it; lines without modem control ignore it.
  virtual void setDtr(bool on) = 0;
  // True when closing and reopening keeps the caller (a tty device); false for stdio and an
  // inherited descriptor, where closing would end the connection.
  virtual bool reopenable() const = 0;
  // True when the open line is a terminal (a tty device, a pseudo-terminal, an SSH session's
  // terminal), which never carries telnet.
  virtual bool isTerminal() const { return false; }
  // Where a child program finds the caller while the door leaves the line alone; nothing for a
  // closed line or one without descriptors.
  virtual ChildEndpoint childEndpoint() const { return {}; }
  // Waits, `mostMs` at most, until the bytes sent have left the door's side of the line: the
  // reader of a pipe has taken every one, the peer of a socket has them all. Returns at once on
  // a line that gives no such count (a tty device drains as it is closed) or whose caller is gone.
  virtual void drainOutput(int mostMs) { (void)mostMs; }

  // A program's transfer relayed over the line (one that cannot be handed over): its bytes are
  // to reach the other end unchanged both ways. A telnet line asks the client for BINARY each
  // way it is not yet agreed; lines that carry bytes unchanged anyway do nothing.
  virtual void beginTransfer() {}
  // True once the line carries bytes unchanged both ways (the client agreed to all that
  // beginTransfer asked). Reads what the client sent meanwhile, keeping its data for readChar.
  virtual bool transferReady() { return true; }
  // Gives the line back as it was before beginTransfer: what that turned on is turned off.
  virtual void endTransfer() {}

  // Sends the bytes in order; stops early when the carrier is lost (which the carrier watch
  // records); nothing happens on a line that is not open. Copies the bytes to the trace file
  // when set.
  void send(std::string_view bytes);
  // Sends the front of `bytes` that the line takes in one go, waiting only while it takes
  // nothing, and returns how many went; 0 once the carrier is lost (recorded as by send) or on
  // a line that is not open. Traced as send() is.
  size_t sendSome(std::string_view bytes);

  // The carrier watch: started after every open, stopped around refreshes and the hang-up. While
  // it runs, the first send or charsWaiting that finds the carrier gone records the loss and
  // stops the watch; the line itself goes on (a send after it sends nothing).
  void watchCarrier() {
    watching_ = true;
    lossRecorded_ = false;
  }
  void stopWatchingCarrier() { watching_ = false; }
  bool watchingCarrier() const { return watching_; }
  // True once after the watch recorded a loss; the record is cleared by reading it.
  bool takeCarrierLoss();

  // Copies every byte sent to the caller to this file (empty: no trace).
  void setTraceFile(std::string path) { tracePath_ = std::move(path); }

  // Why the last open failed, for the sysop: the descriptor or device and the system's reason
  // ("descriptor 5: Bad file descriptor"). Meaningful after open returned false.
  const std::string& openFailure() const { return openFailure_; }

 protected:
  // Records why open failed; returns false, for `return openFailed(...)`.
  bool openFailed(std::string reason) {
    openFailure_ = std::move(reason);
    return false;
  }
  // Backend send: returns false when the write failed (the carrier is lost).
  virtual bool writeBytes(std::string_view bytes) = 0;
  // Backend send of what the line takes in one go, waiting only while it takes nothing: the
  // count written, 0 when the write failed. By default all of `bytes` through writeBytes().
  virtual size_t writeSome(std::string_view bytes) { return writeBytes(bytes) ? bytes.size() : 0; }
  // Backend test for a waiting byte, without the event.
  virtual bool inputWaiting() = 0;
  // The carrier test made before every send; a backend whose writes find a gone caller
  // themselves may make it cheaper than carrierLost().
  virtual bool carrierLostBeforeSend() { return carrierLost(); }
  // Records the loss when the watch runs, and stops the watch.
  void noteCarrierLost();

 private:
  void trace(std::string_view bytes) const;

  bool watching_ = false;
  bool lossRecorded_ = false;
  std::string tracePath_;
  std::string openFailure_;
};

}  // namespace serial
