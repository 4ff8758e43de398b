// A pseudo-terminal pair and bounded poll waits for tests of the line and the keyboard.
#pragma once

#include <string>

namespace testing_support {

// A pseudo-terminal: the master side plays the caller (or the sysop's terminal), the slave
// side is what the door is given. Both ends are closed when it goes.
struct SerialPty {
  SerialPty();
  ~SerialPty();
  SerialPty(const SerialPty&) = delete;
  SerialPty& operator=(const SerialPty&) = delete;

  int master = -1;
  int slave = -1;
  std::string slaveName;

  // Writes all of `bytes` to the master side.
  void type(const std::string& bytes) const;
  // Reads from the master side until `count` bytes came or `timeoutMs` passed without any.
  std::string readMaster(size_t count, int timeoutMs = 2000) const;
  void closeMaster();
};

// Waits (in poll, at most `timeoutMs`) until `fd` is readable or hung up; true when it is.
bool waitReadable(int fd, int timeoutMs = 2000);

}  // namespace testing_support
