// The telnet protocol through libtelnet: the options the door speaks, the events it keeps
// (data and bytes to send) and the ones it drops (negotiation, subnegotiation, commands).
#include "serial/telnet/telnet_codec.h"

#include <libtelnet.h>

#include <algorithm>

namespace serial {

namespace {

// What the door agrees to: it echoes and suppresses go-ahead; it takes binary either way when
// the client asks. Everything else is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

constexpr char kCr = '\r';
constexpr char kNul = '\0';

// libtelnet reports a subnegotiation longer than its buffer only in the text of a warning (the
// event's error code is left unset), then takes the bytes after it as data.
bool isSubnegotiationOverflow(const char* message) {
  return message != nullptr && std::string_view(message).find("subnegotiation buffer size limit") !=
                                   std::string_view::npos;
}

}  // namespace

size_t telnetFormLength(unsigned char byte) {
  return byte == TELNET_IAC ? 2 : 1;
}

size_t telnetFormLengthCrNul(unsigned char byte) {
  return byte == TELNET_IAC || byte == static_cast<unsigned char>(kCr) ? 2 : 1;
}

TelnetCodec::TelnetCodec() : telnet_(telnet_init(kOptions, &TelnetCodec::onEvent, 0, this)) {}

TelnetCodec::~TelnetCodec() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetCodec::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& codec = *static_cast<TelnetCodec*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      codec.takeData({event->data.buffer, event->data.size});
      break;
    case TELNET_EV_SEND:
      if (codec.wire_ != nullptr) codec.wire_->append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
      if (isSubnegotiationOverflow(event->error.msg)) codec.inOverlongSubnegotiation_ = true;
      break;
    case TELNET_EV_IAC:
      if (event->iac.cmd == TELNET_SE) codec.inOverlongSubnegotiation_ = false;
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
      codec.noteNegotiation(event->type, event->neg.telopt);
      break;
    default:
      break;  // negotiation, subnegotiation, commands and warnings are not the caller's keys
  }
}

// libtelnet reports an option once it is on or off for good (its replies are sent by then).
void TelnetCodec::noteNegotiation(int type, unsigned char option) {
  if (option != TELNET_TELOPT_BINARY) return;
  switch (type) {
    case TELNET_EV_WILL:
      clientBinary_ = true;
      break;
    case TELNET_EV_WONT:
      if (wontAnswersDue_ > 0) {
        --wontAnswersDue_;
      } else {
        clientBinary_ = false;
      }
      break;
    case TELNET_EV_DO:
      doorBinary_ = true;
      break;
    case TELNET_EV_DONT:
      doorBinary_ = false;
      break;
    default:
      break;
  }
}

void TelnetCodec::takeData(std::string_view bytes) {
  if (data_ == nullptr || inOverlongSubnegotiation_) return;
  for (char c : bytes) {
    // A client sending binary pads nothing: its NUL after a CR is data.
    const bool padding = afterCr_ && c == kNul && !clientBinary_;
    afterCr_ = c == kCr;
    if (!padding) *data_ += c;
  }
}

void TelnetCodec::offerCharacterMode(std::string& wire) {
  wire_ = &wire;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  wire_ = nullptr;
}

void TelnetCodec::receive(std::string_view bytes, std::string& data, std::string& wire) {
  data_ = &data;
  wire_ = &wire;
  telnet_recv(telnet_, bytes.data(), bytes.size());
  data_ = nullptr;
  wire_ = nullptr;
}

void TelnetCodec::send(std::string_view bytes, std::string& wire) {
  wire_ = &wire;
  if (crGoesWithNul()) {
    for (size_t at = 0; at < bytes.size();) {
      const size_t cr = std::min(bytes.find(kCr, at), bytes.size());
      telnet_send(telnet_, bytes.data() + at, cr - at);
      if (cr < bytes.size()) telnet_send(telnet_, "\r\0", 2);
      at = cr + 1;
    }
  } else {
    telnet_send(telnet_, bytes.data(), bytes.size());
  }
  wire_ = nullptr;
}

void TelnetCodec::beginTransfer(std::string& wire) {
  wire_ = &wire;
  inTransfer_ = true;
  askedDoor_ = !doorBinary_;
  askedClient_ = !clientBinary_;
  if (askedDoor_) telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  if (askedClient_) telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  wire_ = nullptr;
}

void TelnetCodec::endTransfer(std::string& wire) {
  wire_ = &wire;
  inTransfer_ = false;
  // Off at once: the door sends no more binary, and takes what the client sends as plain.
  if (askedDoor_ && doorBinary_) {
    telnet_negotiate(telnet_, TELNET_WONT, TELNET_TELOPT_BINARY);
    doorBinary_ = false;
    ++wontAnswersDue_;
  }
  if (askedClient_ && clientBinary_) {
    telnet_negotiate(telnet_, TELNET_DONT, TELNET_TELOPT_BINARY);
    clientBinary_ = false;
  }
  askedDoor_ = askedClient_ = false;
  wire_ = nullptr;
}

}  // namespace serial
