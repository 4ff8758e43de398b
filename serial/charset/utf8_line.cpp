// The UTF-8 line: CP437 out in UTF-8 forms, typed UTF-8 in as CP437, each form kept whole.
#include "serial/charset/utf8_line.h"

#include <optional>

#include "serial/charset/utf8_caller.h"
#include "serial/encoded_send.h"
#include "serial/host_io.h"
#include "serial/signals.h"

namespace serial {

namespace {

constexpr int kMaxPumpBytes = 64;  // typed bytes decoded per read, at most

class Utf8Line : public Line {
 public:
  Utf8Line(Line& inner, std::unique_ptr<Line> owned) : inner_(inner), owned_(std::move(owned)) {}

  bool open(int port, int16_t& status, bool fossil) override {
    if (!inner_.open(port, status, fossil)) return openFailed(inner_.openFailure());
    return true;
  }
  void close() override { inner_.close(); }
  bool isOpen() const override { return inner_.isOpen(); }
  bool isTerminal() const override { return inner_.isTerminal(); }
  void drainOutput(int mostMs) override { inner_.drainOutput(mostMs); }
  void setDtr(bool on) override { inner_.setDtr(on); }
  bool reopenable() const override { return inner_.reopenable(); }
  ChildEndpoint childEndpoint() const override { return inner_.childEndpoint(); }

  void beginTransfer() override {
    raw_ = true;
    key_.reset();
    decoder_ = {};
    inner_.beginTransfer();
  }
  bool transferReady() override { return inner_.transferReady(); }
  void endTransfer() override {
    inner_.endTransfer();
    raw_ = false;
  }

  void purgeInput() override {
    key_.reset();
    decoder_ = {};
    inner_.purgeInput();
  }

  uint8_t readChar() override {
    if (raw_) return inner_.readChar();
    if (!key_) pump();
    if (!key_) return 0;
    const uint8_t key = *key_;
    key_.reset();
    return key;
  }

  bool carrierLost() override {
    // A character already decoded is read before an end of input counts.
    if (key_ && !hangupRequested()) return false;
    return inner_.carrierLost();
  }

  int waitFd() const override { return key_ ? alwaysReadableFd() : inner_.waitFd(); }
  std::optional<int64_t> nextReadyMs() const override {
    if (key_) return 0;
    return inner_.nextReadyMs();
  }

 protected:
  bool inputWaiting() override {
    if (raw_) return inner_.charsWaiting();
    if (!key_) pump();
    return key_.has_value();
  }

  bool writeBytes(std::string_view bytes) override {
    if (raw_) return sendAll(inner_, bytes);
    return sendAll(inner_, utf8ForCaller(bytes));
  }

  size_t writeSome(std::string_view bytes) override {
    if (raw_) return inner_.sendSome(bytes);
    static const Encoding kUtf8{.encode = utf8ForCaller, .formLength = &utf8FormLength};
    return sendSomeEncoded(inner_, bytes, kUtf8);
  }

 private:
  // Decodes what the caller has typed until one character is complete or nothing more waits.
  void pump() {
    for (int i = 0; i < kMaxPumpBytes && !key_ && inner_.charsWaiting(); ++i) {
      const int key = takeUtf8Key(decoder_, inner_.readChar());
      if (key >= 0) key_ = static_cast<uint8_t>(key);
    }
  }

  Line& inner_;
  std::unique_ptr<Line> owned_;  // the line beneath when the wrapper owns it
  bool raw_ = false;             // a transfer runs: bytes pass unchanged
  Utf8KeyDecoder decoder_;       // the UTF-8 character being typed
  std::optional<uint8_t> key_;   // a decoded character not yet read
};

}  // namespace

std::unique_ptr<Line> speakUtf8(std::unique_ptr<Line> line) {
  Line& inner = *line;
  return std::make_unique<Utf8Line>(inner, std::move(line));
}

std::unique_ptr<Line> speakUtf8Over(Line& line) {
  return std::make_unique<Utf8Line>(line, nullptr);
}

bool speaksUtf8(const Line& line) {
  return dynamic_cast<const Utf8Line*>(&line) != nullptr;
}

}  // namespace serial
