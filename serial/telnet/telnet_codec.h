// The telnet protocol of a caller's connection, through libtelnet: bytes from the client in,
// the caller's data out; the door's bytes in, the wire form (IAC doubled) out. Does no I/O.
#pragma once

#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace serial {

class TelnetCodec {
 public:
  TelnetCodec();
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // The door's opening offers, appended to `wire`: character at a time with the door doing the
  // echo (WILL ECHO, WILL SUPPRESS-GO-AHEAD).
  void offerCharacterMode(std::string& wire);
  // Decodes bytes from the client: the caller's data is appended to `data` (negotiation,
  // subnegotiation and commands never are; a CR NUL arrives as CR), the replies the
  // negotiation needs to `wire`.
  void receive(std::string_view bytes, std::string& data, std::string& wire);
  // Appends the wire form of the door's bytes to `wire` (byte 255 doubled).
  void send(std::string_view bytes, std::string& wire);

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void takeData(std::string_view bytes);

  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;  // where decoded data goes during receive()
  std::string* wire_ = nullptr;  // where bytes for the client go
  bool afterCr_ = false;         // the last data byte was a CR: a NUL after it is padding
  // A subnegotiation longer than libtelnet holds: its remaining bytes, which libtelnet then
  // hands out as data, are dropped up to the IAC SE that ends it.
  bool inOverlongSubnegotiation_ = false;
};

// How many bytes the wire form of one door byte takes (2 for byte 255, 1 otherwise).
size_t telnetFormLength(unsigned char byte);

}  // namespace serial
