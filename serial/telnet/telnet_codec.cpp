// The telnet protocol through libtelnet: the options the door speaks, the events it keeps
// (data and bytes to send) and the ones it drops (negotiation, subnegotiation, commands).
#include "serial/telnet/telnet_codec.h"

#include <libtelnet.h>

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
    default:
      break;  // negotiation, subnegotiation, commands and warnings are not the caller's keys
  }
}

void TelnetCodec::takeData(std::string_view bytes) {
  if (data_ == nullptr || inOverlongSubnegotiation_) return;
  for (char c : bytes) {
    const bool padding = afterCr_ && c == kNul;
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
  telnet_send(telnet_, bytes.data(), bytes.size());
  wire_ = nullptr;
}

}  // namespace serial
