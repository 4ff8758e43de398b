// A scripted line for tests: input bytes that arrive at virtual times, everything sent recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "serial/line.h"

namespace serial {

class FakeLine : public Line {
 public:
  // `clock` decides which scripted bytes have arrived.
  explicit FakeLine(base::Clock& clock, bool reopenable = false);

  bool open(int port, int16_t& status, bool fossil) override;
  void close() override;
  bool isOpen() const override { return open_; }
  void purgeInput() override;
  uint8_t readChar() override;
  bool carrierLost() override;
  void setDtr(bool on) override;
  bool reopenable() const override { return reopenable_; }
  void drainOutput(int) override { events.push_back("drain"); }
  // The time of the next scripted byte not yet read, or of the carrier drop when that comes
  // first and has not been reached; nothing while the line is closed.
  std::optional<int64_t> nextReadyMs() const override;

  // Scripting.
  // Bytes the caller types, ready at monotonic time `atMs` (default: at once). Scripts are
  // read in time order; bytes scripted for the same time keep the order they were typed in.
  // Only an open line delivers them.
  void type(std::string_view bytes, int64_t atMs = 0);
  // The carrier drops at monotonic time `atMs` (and stays lost, across reopens too).
  void dropCarrierAt(int64_t atMs) { carrierDropMs_ = atMs; }
  // Makes open() fail (the device is missing) or give a wrong FOSSIL answer (0).
  void failOpen(bool fail) { failOpen_ = fail; }
  void badFossil(bool bad) { badFossil_ = bad; }
  // Each sendSome() takes at most `n` bytes, as a line whose buffer holds `n` (0: all of them).
  void takeAtMost(size_t n) { takeAtMost_ = n; }
  // Scripted bytes not yet read, whether they have arrived or not.
  size_t unreadBytes() const;

  // What was observed. Every open() and close() call counts, successful or not.
  std::string sent;                 // every byte sent, in order
  std::vector<std::string> sends;   // one entry per send() that reached the line
  std::vector<std::string> events;  // "open", "close", "dtr0", "dtr1", "purge", "drain"
  int opens = 0;
  int closes = 0;
  int lastOpenPort = -1;
  int16_t lastOpenStatus = 0;  // the status given to the last open() (the IRQ for a UART)

 protected:
  bool writeBytes(std::string_view bytes) override;
  size_t writeSome(std::string_view bytes) override;
  bool inputWaiting() override;

 private:
  struct Pending {
    int64_t atMs;
    std::string bytes;
  };
  base::Clock& clock_;
  bool reopenable_;
  bool open_ = false;
  bool failOpen_ = false;
  bool badFossil_ = false;
  int64_t carrierDropMs_ = base::kNoDeadline;
  size_t takeAtMost_ = 0;
  std::deque<Pending> script_;
};

}  // namespace serial
