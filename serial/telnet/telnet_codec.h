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
  // Appends the wire form of the door's bytes to `wire` (byte 255 doubled; during a transfer
  // to a client that has not agreed to take binary, CR as CR NUL, as telnet's plain form has it).
  void send(std::string_view bytes, std::string& wire);

  // A transfer begins: asks the client for BINARY each way it is not on yet, into `wire`.
  void beginTransfer(std::string& wire);
  // True when BINARY is on both ways.
  bool binaryBothWays() const { return clientBinary_ && doorBinary_; }
  // The transfer is over: turns off, into `wire`, the BINARY that beginTransfer asked for.
  void endTransfer(std::string& wire);
  // True while a CR goes out as CR NUL (see send).
  bool crGoesWithNul() const { return inTransfer_ && !doorBinary_; }

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void takeData(std::string_view bytes);

  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;  // where decoded data goes during receive()
  std::string* wire_ = nullptr;  // where bytes for the client go
  void noteNegotiation(int type, unsigned char option);

  bool afterCr_ = false;       // the last data byte was a CR: a NUL after it is padding
  bool clientBinary_ = false;  // the client sends binary (no CR NUL padding)
  bool doorBinary_ = false;    // the door sends binary
  bool inTransfer_ = false;    // between beginTransfer and endTransfer
  bool askedClient_ = false;   // beginTransfer asked the client to send binary
  bool askedDoor_ = false;     // beginTransfer offered to send binary
  // The client's answers to the door's WONT BINARY, which libtelnet reports as a WONT: not yet
  // come, and not to be taken for the client's own.
  int wontAnswersDue_ = 0;
  // A subnegotiation longer than libtelnet holds: its remaining bytes, which libtelnet then
  // hands out as data, are dropped up to the IAC SE that ends it.
  bool inOverlongSubnegotiation_ = false;
};

// How many bytes the wire form of one door byte takes (2 for byte 255, 1 otherwise).
size_t telnetFormLength(unsigned char byte);
// The same while CR goes out as CR NUL (2 for CR too).
size_t telnetFormLengthCrNul(unsigned char byte);

}  // namespace serial
