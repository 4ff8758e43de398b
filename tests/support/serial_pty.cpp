// The pseudo-terminal pair and bounded poll waits used by the line and keyboard tests.
#include "tests/support/serial_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

// Opens a pseudo-terminal pair and moves bytes through its master side with bounded waits. The
// master has to be granted and unlocked before the slave can be opened by name, and O_NOCTTY keeps
// either end from becoming the test's controlling terminal. Reads go through waitReadable, so a
// silent slave ends them instead of blocking the test.
SerialPty::SerialPty() {
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) throw std::runtime_error("no ptsname");
  slaveName = name;
  slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("cannot open " + slaveName);
}

SerialPty::~SerialPty() {
  if (slave >= 0) ::close(slave);
  closeMaster();
}

void SerialPty::type(const std::string& bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("write to the master side failed");
    done += static_cast<size_t>(n);
  }
}

std::string SerialPty::readMaster(size_t count, int timeoutMs) const {
  std::string out;
  // The time-out starts anew for each wait, so slow but steady output can take longer in total. A
  // read takes up to 256 bytes, so the result may exceed `count`.
  while (out.size() < count && waitReadable(master, timeoutMs)) {
    char buf[256];
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

void SerialPty::closeMaster() {
  if (master >= 0) ::close(master);
  // The -1 lets a test close the master early and the destructor call this again.
  master = -1;
}

bool waitReadable(int fd, int timeoutMs) {
  struct pollfd p {
    fd, POLLIN, 0
  };
  // Poll reports a hang-up even though only POLLIN is asked for.
  return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace testing_support
