// A caller's terminal program speaking telnet to the door over a TCP connection, through
// libtelnet, as BBS terminal programs do: keys and the answers to ANSI queries go out with byte
// 255 doubled, and the caller's own transfer program (lrzsz) is relayed over the connection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct telnet_t;
union telnet_event_t;

namespace testing_support {

struct TelnetCallerOptions {
  bool asksForBinary = true;   // asks for BINARY both ways as soon as it connects
  bool agreesToBinary = true;  // says yes when the door asks; else refuses it
};

class TelnetCaller {
 public:
  // Takes the connected socket `fd` (and closes it in the end).
  TelnetCaller(int fd, TelnetCallerOptions options);
  ~TelnetCaller();
  TelnetCaller(const TelnetCaller&) = delete;
  TelnetCaller& operator=(const TelnetCaller&) = delete;

  // Reads until `needle` has been seen `count` times in what the door sent (true), or
  // `timeoutMs` passes or the door closes (false). Answers ESC "[6n" with a position report.
  bool waitFor(const std::string& needle, int timeoutMs = 10000, size_t count = 1);
  // The caller's keys.
  void send(const std::string& keys);
  // Runs `argv` (found on PATH) in `cwd` on a socket of its own relayed over the connection,
  // as a terminal program runs its transfer; returns its exit code, -1 when it did not end
  // within `timeoutMs` (it is then killed). With `hangUpAfter` above 0 the program is killed
  // once that many bytes went either way, and -2 is returned: the caller is about to hang up.
  int runProgram(const std::vector<std::string>& argv, const std::string& cwd, int timeoutMs,
                 size_t hangUpAfter = 0);
  // Closes the connection.
  void hangUp();
  // Reads until the door closes the connection; false when it did not within `timeoutMs`.
  bool waitClosed(int timeoutMs = 20000);

  // What the door sent, decoded (while no program ran).
  const std::string& output() const { return output_; }
  // The telnet commands the door sent, as "WILL 0", "DONT 0", ... in order.
  const std::vector<std::string>& negotiation() const { return negotiation_; }
  bool doorSendsBinary() const { return doorBinary_; }
  bool callerSendsBinary() const { return callerBinary_; }

 private:
  static void onEvent(telnet_t*, telnet_event_t* event, void* self);
  // One read from the connection, decoded; 1 bytes came, 0 time-out, -1 closed.
  int readSome(int timeoutMs);
  void sendWire(const char* bytes, size_t size);
  void sendData(const std::string& bytes);
  void answerQueries();

  int fd_ = -1;
  telnet_t* telnet_ = nullptr;
  std::string output_;
  size_t answered_ = 0;
  std::vector<std::string> negotiation_;
  bool doorBinary_ = false;
  bool callerBinary_ = false;
  bool afterCr_ = false;
  std::string* sink_ = nullptr;  // where decoded data goes; output_ unless a program runs
};

}  // namespace testing_support
