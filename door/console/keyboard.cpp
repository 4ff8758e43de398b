// The local keyboards: the raw terminal keyboard with its escape time, and the scripted
// keyboard used by tests.
#include "door/console/keyboard.h"

#include <unistd.h>

#include "serial/host_io.h"

namespace door {

namespace {

constexpr int64_t kEscapeTimeMs = 50;
constexpr size_t kReadChunk = 64;

}  // namespace

void FakeKeyboard::pressCode(int code, int64_t atMs) {
  // The low byte goes first and a high byte follows only for codes above 255: kKeyUp (0x4800)
  // becomes NUL then 'H', kKeyEnter (13) stays one character.
  std::string k;
  k += static_cast<char>(code & 0xff);
  if (code > 0xff) k += static_cast<char>(code >> 8);
  press(k, atMs);
}

std::string FakeKeyboard::poll() {
  // Only the front entry is checked, so keys leave in the order pressed: one due at 500 holds back
  // a later entry due at 100.
  if (keys_.empty() || keys_.front().atMs > clock_.monotonicMs()) return {};
  std::string k = keys_.front().key;
  keys_.pop_front();
  return k;
}

void FakeKeyboard::flush() {
  while (!keys_.empty() && keys_.front().atMs <= clock_.monotonicMs()) keys_.pop_front();
}

std::optional<int64_t> FakeKeyboard::nextReadyMs() const {
  if (keys_.empty()) return std::nullopt;
  return keys_.front().atMs;
}

namespace {

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int fd, base::Clock& clock) : fd_(fd), clock_(clock) {
    terminal_ = fd >= 0 && ::isatty(fd);
    if (terminal_) raw_ = serial::enterRawMode(fd);
  }
  ~TerminalKeyboard() override {
    if (raw_) serial::leaveRawMode(fd_);
  }

  std::string poll() override {
    // Keys already buffered go out before the descriptor is read again. A partial sequence gets
    // one more read first, so bytes that have arrived can complete it even after its deadline.
    std::string key;
    KeyDecoder::Result r = decoder_.next(key);
    if (r != KeyDecoder::Result::Complete) {
      readInput();
      r = decoder_.next(key);
    }
    if (r == KeyDecoder::Result::Partial) {
      int64_t now = clock_.monotonicMs();
      // Set once per pending sequence and not moved by later polls: an ESC first seen at 1000 is
      // given up at 1050. After expire(), next() no longer answers Partial for those bytes.
      if (escapeDeadline_ == base::kNoDeadline) escapeDeadline_ = now + kEscapeTimeMs;
      if (now < escapeDeadline_) return {};
      decoder_.expire();
      r = decoder_.next(key);
    }
    escapeDeadline_ = base::kNoDeadline;
    return r == KeyDecoder::Result::Complete ? key : std::string();
  }

  void flush() override {
    char buf[kReadChunk];
    // At most 64 reads of 64 bytes, 4096 in all, so steady input cannot keep the loop running.
    for (int i = 0; i < 64 && !ended_; ++i) {
      serial::ReadResult r = serial::readReady(fd_, buf, sizeof buf);
      if (r.ended) ended_ = true;
      if (r.count == 0) break;
    }
    // A new decoder also drops a half-received sequence and the CR and skipping state.
    decoder_ = KeyDecoder{};
    escapeDeadline_ = base::kNoDeadline;
  }

  bool isTerminal() const override { return terminal_; }

  void suspend() override {
    if (raw_) serial::leaveRawMode(fd_);
    // Cleared so the destructor does not leave raw mode a second time and resume() can enter it
    // again.
    raw_ = false;
  }

  void resume() override {
    if (terminal_ && !raw_) raw_ = serial::enterRawMode(fd_);
  }

  int waitFd() const override {
    // Bytes already held that poll() has not looked at, or whose escape time is up, are due now.
    if (decoder_.pending() &&
        (escapeDeadline_ == base::kNoDeadline || clock_.monotonicMs() >= escapeDeadline_)) {
      return serial::alwaysReadableFd();
    }
    return ended_ ? -1 : fd_;
  }

  std::optional<int64_t> nextReadyMs() const override {
    if (!decoder_.pending()) return std::nullopt;
    // Bytes poll() has not yet judged are due at once; a partial sequence is due at its deadline.
    if (escapeDeadline_ == base::kNoDeadline) return clock_.monotonicMs();
    return escapeDeadline_;
  }

 private:
  void readInput() {
    if (ended_) return;
    char buf[kReadChunk];
    serial::ReadResult r = serial::readReady(fd_, buf, sizeof buf);
    decoder_.feed(std::string_view(buf, r.count));
    if (r.ended) ended_ = true;  // the terminal is gone: no more keys, and no busy waits on it
  }

  int fd_;
  base::Clock& clock_;
  bool terminal_ = false;
  bool raw_ = false;
  bool ended_ = false;
  KeyDecoder decoder_;
  int64_t escapeDeadline_ = base::kNoDeadline;
};

}  // namespace

std::unique_ptr<Keyboard> makeTerminalKeyboard(int fd, base::Clock& clock) {
  return std::make_unique<TerminalKeyboard>(fd, clock);
}

}  // namespace door
