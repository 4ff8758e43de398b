// The relay between a program's socket and the caller's line. Platform file (sockets).
#include "serial/child/line_relay.h"

#include <sys/socket.h>

#include <cerrno>

namespace serial {

namespace {
constexpr size_t kHeld = 16384;  // caller bytes held for the program before the line waits
constexpr size_t kRead = 4096;   // program bytes read at a time
// Reads after the program ended: what one that ended left is far less; more means a process
// it left behind goes on writing, and is not waited for.
constexpr int kMostLastReads = 4096;

bool wouldWait() {
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// The program's output into toCaller, when that is empty; true when bytes came.
bool readProgram(LineRelay& relay) {
  if (relay.programEnded || !relay.toCaller.empty()) return false;
  char buf[kRead];
  const ssize_t n = ::recv(relay.programFd, buf, sizeof buf, MSG_DONTWAIT);
  if (n > 0) {
    relay.toCaller.assign(buf, static_cast<size_t>(n));
    return true;
  }
  if (n == 0 || !wouldWait()) relay.programEnded = true;
  return false;
}

// Sends what toCaller holds as far as the line takes it; true when any of it went.
bool sendToCaller(LineRelay& relay, Line& line) {
  if (relay.toCaller.empty() || relay.callerGone) return false;
  const size_t sent = line.sendSome(relay.toCaller);
  if (sent == 0) {
    relay.callerGone = true;
    return false;
  }
  relay.toCaller.erase(0, sent);
  return true;
}
}  // namespace

bool relayStep(LineRelay& relay, Line& line) {
  bool moved = false;
  // Checked before each byte: a NUL is data, not "nothing waiting".
  while (relay.toProgram.size() < kHeld && line.charsWaiting()) {
    relay.toProgram += static_cast<char>(line.readChar());
    moved = true;
  }
  if (relay.programEnded) relay.toProgram.clear();
  if (!relay.toProgram.empty()) {
    const ssize_t n = ::send(relay.programFd, relay.toProgram.data(), relay.toProgram.size(),
                             MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      relay.toProgram.erase(0, static_cast<size_t>(n));
      moved = true;
    } else if (n < 0 && !wouldWait()) {
      relay.toProgram.clear();  // the program no longer reads
    }
  }
  moved = readProgram(relay) || moved;
  moved = sendToCaller(relay, line) || moved;
  return moved;
}

void relayProgramsLastBytes(LineRelay& relay, Line& line) {
  // An ended program's bytes are all in the socket: read until it has none (or is closed).
  for (int reads = 0; !relay.callerGone && reads < kMostLastReads; ++reads) {
    if (relay.toCaller.empty() && !readProgram(relay)) break;
    sendToCaller(relay, line);
  }
  relay.toProgram.clear();
}

}  // namespace serial
