// The telnet line: another line's bytes decoded through the telnet codec on the way in and
// encoded on the way out, the negotiation replies sent as they arise.
#include "serial/telnet/telnet_line.h"

#include "serial/encoded_send.h"
#include "serial/host_io.h"
#include "serial/signals.h"
#include "serial/telnet/telnet_codec.h"

namespace serial {

namespace {

constexpr size_t kMaxPumpBytes = 4096;  // client bytes decoded per read
constexpr int kMaxPurgeReads = 64;

class TelnetLine : public Line {
 public:
  explicit TelnetLine(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {}
  ~TelnetLine() override { close(); }

  bool open(int port, int16_t& status, bool fossil) override {
    if (!inner_->open(port, status, fossil)) return openFailed(inner_->openFailure());
    speaking_ = !inner_->isTerminal();
    if (speaking_ && !offered_) {
      offered_ = true;
      std::string wire;
      codec_.offerCharacterMode(wire);
      sendAll(*inner_, wire);  // a client already gone shows at the door's first check
    }
    return true;
  }

  void close() override { inner_->close(); }
  bool isOpen() const override { return inner_->isOpen(); }
  bool isTerminal() const override { return inner_->isTerminal(); }
  void drainOutput(int mostMs) override { inner_->drainOutput(mostMs); }
  void setDtr(bool on) override { inner_->setDtr(on); }
  bool reopenable() const override { return inner_->reopenable(); }
  bool speaking() const { return speaking_ && inner_->isOpen(); }
  // A terminal that carries the bytes unchanged is handed over as the line beneath is.
  ChildEndpoint childEndpoint() const override {
    return speaking_ ? ChildEndpoint{} : inner_->childEndpoint();
  }

  void beginTransfer() override {
    if (!speaking()) return;
    std::string wire;
    codec_.beginTransfer(wire);
    sendAll(*inner_, wire);
  }
  bool transferReady() override {
    if (!speaking()) return true;
    for (int i = 0; i < kMaxPurgeReads && pump(); ++i) {
    }
    return codec_.binaryBothWays();
  }
  void endTransfer() override {
    if (!speaking()) return;
    std::string wire;
    codec_.endTransfer(wire);
    sendAll(*inner_, wire);
  }

  // Whole commands are decoded before the data is dropped, so the codec never loses its place
  // in the client's stream.
  void purgeInput() override {
    if (!speaking_) {
      inner_->purgeInput();
      return;
    }
    for (int i = 0; i < kMaxPurgeReads && pump(); ++i) {
    }
    data_.clear();
    head_ = 0;
  }

  uint8_t readChar() override {
    if (!speaking_) return inner_->readChar();
    if (head_ == data_.size()) pump();
    if (head_ == data_.size()) return 0;
    return static_cast<uint8_t>(data_[head_++]);
  }

  bool carrierLost() override {
    // Data already decoded is read before an end of input counts.
    if (unread() && !hangupRequested()) return false;
    return inner_->carrierLost();
  }

  int waitFd() const override { return unread() ? alwaysReadableFd() : inner_->waitFd(); }
  std::optional<int64_t> nextReadyMs() const override {
    if (unread()) return 0;
    return inner_->nextReadyMs();
  }

 protected:
  bool inputWaiting() override {
    if (!speaking_) return inner_->charsWaiting();
    if (!unread()) pump();
    return unread();
  }

  bool writeBytes(std::string_view bytes) override {
    if (!speaking_) return sendAll(*inner_, bytes);
    std::string wire;
    codec_.send(bytes, wire);
    return sendAll(*inner_, wire);
  }

  size_t writeSome(std::string_view bytes) override {
    if (!speaking_) return inner_->sendSome(bytes);
    const Encoding telnet{
        .encode =
            [this](std::string_view source) {
              std::string wire;
              codec_.send(source, wire);
              return wire;
            },
        .formLength = codec_.crGoesWithNul() ? &telnetFormLengthCrNul : &telnetFormLength};
    return sendSomeEncoded(*inner_, bytes, telnet);
  }

 private:
  bool unread() const { return head_ < data_.size(); }

  // Decodes what the client has sent and sends the replies it calls for; true when any byte
  // came from the client.
  bool pump() {
    std::string raw;
    while (raw.size() < kMaxPumpBytes && inner_->charsWaiting())
      raw += static_cast<char>(inner_->readChar());
    if (raw.empty()) return false;
    if (head_ == data_.size()) {
      data_.clear();
      head_ = 0;
    }
    std::string replies;
    codec_.receive(raw, data_, replies);
    if (!replies.empty()) sendAll(*inner_, replies);
    return true;
  }

  std::unique_ptr<Line> inner_;
  TelnetCodec codec_;
  bool speaking_ = false;  // open, and not a terminal
  bool offered_ = false;   // the opening offers went out (once per connection)
  std::string data_;       // the caller's data, decoded, not yet read from head_
  size_t head_ = 0;
};

}  // namespace

std::unique_ptr<Line> speakTelnet(std::unique_ptr<Line> line) {
  return std::make_unique<TelnetLine>(std::move(line));
}

bool speaksTelnet(const Line& line) {
  const auto* telnet = dynamic_cast<const TelnetLine*>(&line);
  return telnet != nullptr && telnet->speaking();
}

}  // namespace serial
