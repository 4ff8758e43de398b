// The scripted line used by tests: bytes that arrive at virtual times, a carrier that drops at
// a virtual time, and a record of everything the door did to the line.
#include "serial/fake_line.h"

#include "serial/signals.h"

namespace serial {

// Plays a caller from a time-ordered script: type() queues bytes, the clock decides which have
// arrived, and reads and purges take them from the front. Output and line control calls are only
// recorded.
FakeLine::FakeLine(base::Clock& clock, bool reopenable) : clock_(clock), reopenable_(reopenable) {}

bool FakeLine::open(int port, int16_t& status, bool fossil) {
  ++opens;
  events.push_back("open");
  lastOpenPort = port;
  lastOpenStatus = status;
  // Counted and logged above, so a failed attempt still shows in the record.
  if (failOpen_) return openFailed("/dev/fake: No such device");
  open_ = true;
  if (fossil) status = badFossil_ ? 0 : kFossilSignature;
  return true;
}

void FakeLine::close() {
  ++closes;
  events.push_back("close");
  // The script stays, so unread bytes can still be read after a reopen.
  open_ = false;
}

void FakeLine::purgeInput() {
  events.push_back("purge");
  if (!open_) return;
  int64_t now = clock_.monotonicMs();
  while (!script_.empty() && script_.front().atMs <= now) script_.pop_front();
}

uint8_t FakeLine::readChar() {
  if (!inputWaiting()) return 0;
  Pending& p = script_.front();
  auto c = static_cast<uint8_t>(p.bytes.front());
  // An emptied entry is removed at once, because front() above needs at least one byte.
  p.bytes.erase(0, 1);
  if (p.bytes.empty()) script_.pop_front();
  return c;
}

bool FakeLine::inputWaiting() {
  return open_ && !script_.empty() && script_.front().atMs <= clock_.monotonicMs();
}

bool FakeLine::carrierLost() {
  if (!open_) return false;
  return clock_.monotonicMs() >= carrierDropMs_ || hangupRequested();
}

void FakeLine::setDtr(bool on) {
  events.push_back(on ? "dtr1" : "dtr0");
}

std::optional<int64_t> FakeLine::nextReadyMs() const {
  if (!open_) return std::nullopt;
  std::optional<int64_t> next;
  if (!script_.empty()) next = script_.front().atMs;
  // A drop already reached is left out: with input at 500 and a drop at 300, the answer is 300
  // until the clock reads 300, then 500.
  if (carrierDropMs_ != base::kNoDeadline && carrierDropMs_ > clock_.monotonicMs() &&
      (!next || carrierDropMs_ < *next)) {
    next = carrierDropMs_;
  }
  return next;
}

void FakeLine::type(std::string_view bytes, int64_t atMs) {
  if (bytes.empty()) return;
  // Goes past entries of equal time, so bytes typed for 100 land after those already there for
  // 100.
  auto it = script_.begin();
  while (it != script_.end() && it->atMs <= atMs) ++it;
  script_.insert(it, Pending{atMs, std::string(bytes)});
}

size_t FakeLine::unreadBytes() const {
  size_t n = 0;
  for (const Pending& p : script_) n += p.bytes.size();
  return n;
}

bool FakeLine::writeBytes(std::string_view bytes) {
  sent += bytes;
  sends.emplace_back(bytes);
  return true;
}

size_t FakeLine::writeSome(std::string_view bytes) {
  // With a limit of 3, "hello" records "hel" and returns 3; the caller must offer the rest again.
  if (takeAtMost_ != 0 && bytes.size() > takeAtMost_) bytes = bytes.substr(0, takeAtMost_);
  writeBytes(bytes);
  return bytes.size();
}

}  // namespace serial
