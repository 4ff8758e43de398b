// The host backends on real descriptors: stdio on a pseudo-terminal and on pipes, an inherited
// socket, a tty device, and the hang-up signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "serial/descriptor_line.h"
#include "serial/host_io.h"
#include "serial/line.h"
#include "serial/make_line.h"
#include "serial/signals.h"
#include "serial/tty_line.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/serial_pty.h"

namespace {

using testing_support::SerialPty;
using testing_support::waitReadable;

// Reads `count` bytes from the line, waiting on its descriptor between polls.
std::string readLine(serial::Line& line, size_t count) {
  // The result comes back short when a wait gives up, so a missing byte shows as a failed
  // comparison in the calling test.
  std::string out;
  while (out.size() < count) {
    if (!line.charsWaiting()) {
      if (!waitReadable(line.waitFd())) break;
      // A descriptor can wake without a byte to read, so the line is asked again before readChar,
      // which would give 0 and pass for data.
      if (!line.charsWaiting()) continue;
    }
    out += static_cast<char>(line.readChar());
  }
  return out;
}

// Opens port 1 without asking for the FOSSIL answer and drops the status; tests that check the
// status call open themselves.
bool openLine(serial::Line& line) {
  int16_t status = 0;
  return line.open(1, status, false);
}

// Switches on echo, line editing, signal keys and CR/NL translation, so that raw mode has
// something to turn off and restoring has something to bring back. It returns void because gtest's
// ASSERT macros need that.
void cookedAt2400(int fd) {
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  t.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
  t.c_iflag |= ICRNL | IXON;
  t.c_oflag |= OPOST | ONLCR;
  ::cfsetispeed(&t, B2400);
  ::cfsetospeed(&t, B2400);
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
}

// The struct starts zeroed, so a failed tcgetattr gives an all-zero mode instead of stray memory.
termios modeOf(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return t;
}

// Compares the four flag words only; the control characters in c_cc are not looked at.
void expectSameMode(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
}

// Owns both ends of a pipe. An end that is -1 was never opened or is already closed, so a test can
// close one early to play a caller who has gone and the destructor will not close that number a
// second time.
struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) == 0) r = p[0], w = p[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (r >= 0) ::close(r);
    r = -1;
  }
  void closeWrite() {
    if (w >= 0) ::close(w);
    w = -1;
  }
};

// Two connected sockets: tests give a to the line and play the caller on b. closePeer marks b with
// -1, so the destructor can call it again without harm.
struct SocketPair {
  int a = -1, b = -1;
  SocketPair() {
    int s[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) == 0) a = s[0], b = s[1];
  }
  ~SocketPair() {
    if (a >= 0) ::close(a);
    closePeer();
  }
  void closePeer() {
    if (b >= 0) ::close(b);
    b = -1;
  }
};

// A connected TCP pair on the loopback interface.
struct TcpPair {
  int a = -1, b = -1;
  // If any step fails, a stays -1, which a test can check before using the pair.
  TcpPair() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    // The port in addr is still 0 here, so the kernel picks a free one; getsockname then writes
    // the chosen port into addr for the connect below.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::listen(listener, 1) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
      b = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      // The kernel completes the connection from the listen queue, so one thread can connect first
      // and accept afterwards.
      if (::connect(b, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        a = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(listener);
  }
  ~TcpPair() {
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
  }
};

// Also answers false when the option cannot be read, as on a socket that is not TCP.
bool noDelay(int fd) {
  int on = 0;
  socklen_t size = sizeof on;
  return ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size) == 0 && on != 0;
}

// These status flags, O_NONBLOCK among them, belong to the open file description, so a change made
// through one descriptor is seen by every duplicate of it.
int flagsOf(int fd) {
  return ::fcntl(fd, F_GETFL);
}

// SIGPIPE back to its default, so a write that raised it would end the test program.
void defaultSigpipe() {
  ::signal(SIGPIPE, SIG_DFL);
}

TEST(StdioLine, TerminalIsRawWhileOpenAndRestoredOnClose) {
  SerialPty pty;
  cookedAt2400(pty.slave);
  termios before = modeOf(pty.slave);
  auto line = serial::makeStdioLine(pty.slave, pty.slave);
  ASSERT_TRUE(openLine(*line));

  termios raw = modeOf(pty.slave);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(::cfgetospeed(&raw), static_cast<speed_t>(B2400));  // the speed is kept

  line->close();
  expectSameMode(modeOf(pty.slave), before);

  // Open again, then let the line go without a close: the destructor gives the mode back.
  ASSERT_TRUE(openLine(*line));
  line.reset();
  expectSameMode(modeOf(pty.slave), before);
}

TEST(StdioLine, BytesPassUntranslatedBothWays) {
  SerialPty pty;
  cookedAt2400(pty.slave);
  auto line = serial::makeStdioLine(pty.slave, pty.slave);
  ASSERT_TRUE(openLine(*line));

  pty.type(std::string("a\r\x03\xff", 4));  // CR, Ctrl-C and an 8-bit byte arrive as they are
  EXPECT_EQ(readLine(*line, 4), std::string("a\r\x03\xff", 4));
  EXPECT_FALSE(line->charsWaiting());
  // With nothing waiting, readChar returns 0 at once instead of blocking.
  EXPECT_EQ(line->readChar(), 0);

  line->send("x\ny");  // no CR added on the way out
  EXPECT_EQ(pty.readMaster(3), "x\ny");
  EXPECT_FALSE(line->carrierLost());
}

TEST(StdioLine, BufferedInputKeepsTheWaitDescriptorReady) {
  SerialPty pty;
  auto line = serial::makeStdioLine(pty.slave, pty.slave);
  ASSERT_TRUE(openLine(*line));
  pty.type("ab");
  ASSERT_EQ(readLine(*line, 1), "a");
  // "b" may already sit in the line's own buffer; a wait on the line must not sleep past it.
  EXPECT_TRUE(waitReadable(line->waitFd(), 0));
  EXPECT_EQ(readLine(*line, 1), "b");
}

TEST(StdioLine, PurgeDiscardsWhatArrived) {
  SerialPty pty;
  auto line = serial::makeStdioLine(pty.slave, pty.slave);
  ASSERT_TRUE(openLine(*line));
  pty.type("xyz");
  // The bytes must have reached the slave side first, or the purge could run before them and they
  // would turn up afterwards.
  ASSERT_TRUE(waitReadable(pty.slave));
  line->purgeInput();
  EXPECT_FALSE(line->charsWaiting());
  pty.type("q");
  EXPECT_EQ(readLine(*line, 1), "q");
}

TEST(StdioLine, MasterClosedIsLostCarrierAndFiresTheEventOnce) {
  SerialPty pty;
  auto line = serial::makeStdioLine(pty.slave, pty.slave);
  ASSERT_TRUE(openLine(*line));
  // The watch starts before the hang-up, and the two checks below show a quiet line with no loss
  // recorded, so the later loss can only come from closing the master.
  line->watchCarrier();
  EXPECT_FALSE(line->charsWaiting());
  EXPECT_FALSE(line->takeCarrierLoss());

  pty.closeMaster();
  ASSERT_TRUE(waitReadable(line->waitFd()));  // a hang-up wakes a wait on the line
  EXPECT_TRUE(line->carrierLost());
  // Two polls and a send all meet the same dead line after carrierLost has seen it; together they
  // may leave only one recorded loss.
  EXPECT_FALSE(line->charsWaiting());
  EXPECT_FALSE(line->charsWaiting());
  line->send("more");
  EXPECT_TRUE(line->takeCarrierLoss());  // recorded once
  EXPECT_FALSE(line->takeCarrierLoss());
}

TEST(StdioLine, WriteToAClosedPeerIsLostCarrierWithoutSigpipe) {
  defaultSigpipe();
  Pipe in, out;
  auto line = serial::makeStdioLine(in.r, out.w);
  ASSERT_TRUE(openLine(*line));
  // The input pipe stays open, so the failed write is the only thing that can reveal the loss.
  out.closeRead();
  line->watchCarrier();
  line->send("hello");
  EXPECT_TRUE(line->takeCarrierLoss());  // recorded once
  EXPECT_FALSE(line->takeCarrierLoss());
  EXPECT_TRUE(line->carrierLost());
}

TEST(StdioLine, EndOfInputIsLostCarrierOnceTheBytesBeforeItAreRead) {
  Pipe in, out;
  auto line = serial::makeStdioLine(in.r, out.w);
  ASSERT_TRUE(openLine(*line));
  ASSERT_EQ(::write(in.w, "ok", 2), 2);
  // Closing the writing end leaves "ok" in the pipe. The carrier counts as present until both
  // bytes are read, so a caller's last input still reaches the door.
  in.closeWrite();
  EXPECT_FALSE(line->carrierLost());
  EXPECT_EQ(readLine(*line, 2), "ok");
  EXPECT_TRUE(line->carrierLost());
}

TEST(StdioLine, ClosedLineSendsNothingAndHasNoCarrierToLose) {
  Pipe in, out;
  auto line = serial::makeStdioLine(in.r, out.w);
  // The line was never opened: the text must be dropped, not kept or written, which the
  // zero-timeout wait on out.r checks below.
  line->send("lost");
  EXPECT_FALSE(line->isOpen());
  EXPECT_FALSE(line->carrierLost());
  EXPECT_EQ(line->readChar(), 0);
  EXPECT_EQ(line->waitFd(), -1);
  EXPECT_FALSE(waitReadable(out.r, 0));
  // False even though a stdio line can be opened again after a close; a tty line answers true
  // here.
  EXPECT_FALSE(line->reopenable());
}

TEST(StdioLine, FossilAnswerOnlyWhenAsked) {
  Pipe in, out;
  auto line = serial::makeStdioLine(in.r, out.w);
  // Any value other than the signature would do: the first open must leave it at 5, and the
  // second, with the last argument true, must replace it.
  int16_t status = 5;
  ASSERT_TRUE(line->open(1, status, false));
  EXPECT_EQ(status, 5);  // the IRQ is left alone
  line->close();
  ASSERT_TRUE(line->open(1, status, true));
  EXPECT_EQ(status, serial::kFossilSignature);
}

TEST(DescriptorLine, SocketCarriesBytesAndPeerCloseIsLostCarrier) {
  defaultSigpipe();
  SocketPair s;
  auto line = serial::makeDescriptorLine(s.a);
  ASSERT_TRUE(openLine(*line));
  ASSERT_EQ(::write(s.b, "hi", 2), 2);
  EXPECT_EQ(readLine(*line, 2), "hi");
  line->send("there");
  char buf[8] = {};
  ASSERT_TRUE(waitReadable(s.b));
  EXPECT_EQ(::read(s.b, buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "there");

  line->watchCarrier();
  s.closePeer();
  // A closed peer makes the socket readable at end of file, so a wait on the line wakes and the
  // next poll finds the loss.
  ASSERT_TRUE(waitReadable(line->waitFd()));
  EXPECT_FALSE(line->charsWaiting());
  EXPECT_TRUE(line->carrierLost());
  line->send("gone");                    // no SIGPIPE; the event already ran
  EXPECT_TRUE(line->takeCarrierLoss());  // recorded once
  EXPECT_FALSE(line->takeCarrierLoss());
}

TEST(DescriptorLine, SendToAClosedSocketIsLostCarrier) {
  defaultSigpipe();
  SocketPair s;
  auto line = serial::makeDescriptorLine(s.a);
  ASSERT_TRUE(openLine(*line));
  // Nothing is read between the close and the send, so the send itself has to notice that the peer
  // is gone.
  s.closePeer();
  line->watchCarrier();
  line->send("anyone there?");
  EXPECT_TRUE(line->takeCarrierLoss());  // recorded once
  EXPECT_FALSE(line->takeCarrierLoss());
}

TEST(DescriptorLine, TcpSocketSendsSmallWritesAtOnce) {
  TcpPair s;
  ASSERT_GE(s.a, 0);
  // Small writes are held back by default on a new TCP socket; checking this first shows that
  // open() is what changes it.
  ASSERT_FALSE(noDelay(s.a));
  auto line = serial::makeDescriptorLine(s.a);
  ASSERT_TRUE(openLine(*line));
  // Without it a prompt after a page waits for the caller's delayed ACK.
  EXPECT_TRUE(noDelay(s.a));
}

TEST(TcpLine, SettingNamesAHostAndAPort) {
  struct Case {
    const char* setting;
    bool valid;
    const char* host;
    const char* port;
  } cases[] = {
      {"tcp:127.0.0.1:2323", true, "127.0.0.1", "2323"},
      {"tcp:localhost:65535", true, "localhost", "65535"},
      {"tcp:[::1]:23", true, "::1", "23"},
      {"tcp:127.0.0.1:0", false, "", ""},
      {"tcp:127.0.0.1:65536", false, "", ""},
      {"tcp:127.0.0.1:23x", false, "", ""},
      {"tcp::23", false, "", ""},
      {"tcp:127.0.0.1", false, "", ""},
      {"fd:3", false, "", ""},
  };
  // Ports 1 to 65535 pass, while 0, 65536 and "23x" fail. Brackets keep an IPv6 address's colons
  // apart from the one before the port, so "[::1]:23" gives "::1" and "23". A refused setting must
  // leave both strings empty.
  for (const Case& c : cases) {
    std::string host, port;
    EXPECT_EQ(serial::tcpSettingParts(c.setting, host, port), c.valid) << c.setting;
    EXPECT_EQ(host, c.host) << c.setting;
    EXPECT_EQ(port, c.port) << c.setting;
  }
  // A malformed setting throws when the line is made; a well-formed one whose server is absent
  // fails only in open().
  EXPECT_THROW(serial::makeLine("tcp:127.0.0.1:x"), base::DoorError);
}

TEST(TcpLine, ConnectsToTheServerAndKeepsTheConnectionAcrossAClose) {
  testing_support::LoopbackListener server;
  ASSERT_NE(server.port, 0);
  auto line = serial::makeLine("tcp:127.0.0.1:" + std::to_string(server.port));
  ASSERT_TRUE(openLine(*line)) << line->openFailure();
  const int peer = server.accept(5000);
  ASSERT_GE(peer, 0);
  EXPECT_FALSE(line->reopenable());
  line->send("hello");
  char buf[16] = {};
  ASSERT_TRUE(waitReadable(peer, 5000));
  EXPECT_EQ(::read(peer, buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  line->close();  // a refresh's close keeps the caller
  ASSERT_TRUE(openLine(*line));
  EXPECT_EQ(server.accept(100), -1);  // no second connection
  ASSERT_EQ(::write(peer, "k", 1), 1);
  // Polls up to 250 times with 20 ms sleeps, five seconds at most, and stops as soon as the byte
  // arrives; poll() with no descriptors only sleeps.
  for (int i = 0; i < 250 && !line->charsWaiting(); ++i) ::poll(nullptr, 0, 20);
  EXPECT_EQ(line->readChar(), 'k');
  ::close(peer);
  line->watchCarrier();
  for (int i = 0; i < 250 && !line->carrierLost(); ++i) ::poll(nullptr, 0, 20);
  EXPECT_TRUE(line->carrierLost());
}

TEST(TcpLine, AServerThatIsNotThereCannotBeOpened) {
  int port = 0;
  {
    // The listener lives only inside this block, so the connect below finds nobody on its port and
    // is refused.
    testing_support::LoopbackListener gone;  // a port that was free a moment ago
    port = gone.port;
  }
  auto line = serial::makeLine("tcp:127.0.0.1:" + std::to_string(port));
  EXPECT_FALSE(openLine(*line));
  EXPECT_NE(line->openFailure().find("Connection refused"), std::string::npos)
      << line->openFailure();
}

TEST(HostLines, HandedInDescriptorsKeepTheirFlags) {
  // Whoever shares the descriptors (the BBS, a shell) must not find them non-blocking.
  SerialPty pty;
  Pipe in, out;
  // typeFd is where the test writes as the caller and readFd where the line's output appears; on
  // the pseudo-terminal both are the master.
  struct Case {
    const char* name;
    int inFd, outFd, typeFd, readFd;
  };
  for (const Case& c : {Case{"pty", pty.slave, pty.slave, pty.master, pty.master},
                        Case{"pipes", in.r, out.w, in.w, out.r}}) {
    SCOPED_TRACE(c.name);
    // Taken before the line is made, so that a change by the factory or by open() shows too.
    const int inBefore = flagsOf(c.inFd), outBefore = flagsOf(c.outFd);
    auto line = serial::makeStdioLine(c.inFd, c.outFd);
    ASSERT_TRUE(openLine(*line));
    ASSERT_EQ(::write(c.typeFd, "k", 1), 1);
    EXPECT_EQ(readLine(*line, 1), "k");
    line->send("ok");
    char buf[2];
    ASSERT_TRUE(waitReadable(c.readFd));
    EXPECT_EQ(::read(c.readFd, buf, 2), 2);
    // Checked while the line is still open: setting the flags and putting them back on close would
    // not be enough, since others use the descriptors meanwhile.
    EXPECT_EQ(flagsOf(c.inFd), inBefore);
    EXPECT_EQ(flagsOf(c.outFd), outBefore);
    line->close();
    EXPECT_EQ(flagsOf(c.inFd), inBefore);
  }
}

TEST(HostLines, LargeSendArrivesWholeAndInOrderThroughASlowReader) {
  std::string big(1 << 20, '\0');
  // The letters step by 7 through the alphabet, a, h, o, v, c and so on, repeating after 26 bytes.
  // Neighbours always differ, so lost or swapped bytes show up in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i * 7 % 26);
  SerialPty pty;
  Pipe in, out;
  SocketPair unixPair;
  TcpPair tcp;
  struct Case {
    const char* name;
    // A factory, so each line is made only when its turn comes; the descriptors it captures by
    // reference are declared above and outlive the loop.
    std::function<std::unique_ptr<serial::Line>()> make;
    int readFd;
  };
  const std::vector<Case> cases = {
      {"pty", [&] { return serial::makeStdioLine(pty.slave, pty.slave); }, pty.master},
      {"pipes", [&] { return serial::makeStdioLine(in.r, out.w); }, out.r},
      {"unix socket", [&] { return serial::makeDescriptorLine(unixPair.a); }, unixPair.b},
      {"tcp socket", [&] { return serial::makeDescriptorLine(tcp.a); }, tcp.b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = c.make();
    ASSERT_TRUE(openLine(*line));
    line->watchCarrier();
    std::string got;
    // The reader needs its own thread because send() waits until all the bytes are taken, and 1
    // MiB is more than these channels hold by default.
    std::thread reader([&] {
      char buf[1000];  // small reads: the line fills and must wait and go on
      while (got.size() < big.size() && waitReadable(c.readFd, 5000)) {
        const ssize_t n = ::read(c.readFd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
    });
    line->send(big);
    // Only the reader touches got until this join; reading it earlier would be a data race.
    reader.join();
    // Waiting for room in a full line must not be mistaken for a lost caller.
    EXPECT_FALSE(line->takeCarrierLoss());
    // Compared inside EXPECT_TRUE so that a failure prints the size, not two strings of a megabyte
    // each.
    EXPECT_TRUE(got == big) << got.size() << " bytes arrived";
  }
}

TEST(HostLines, SendSomeTakesWhatTheLineHoldsWithoutWaitingForTheReader) {
  Pipe in, out;
  auto line = serial::makeStdioLine(in.r, out.w);
  ASSERT_TRUE(openLine(*line));
  // A Linux pipe holds 64 KiB by default, so 1 MiB cannot fit and the returned count has to fall
  // short.
  const std::string big(1 << 20, 'x');
  // Nobody reads: the pipe takes its buffer's worth and the call returns.
  const size_t first = line->sendSome(big);
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, big.size());
  char buf[4096];
  // Taking 4096 bytes, PIPE_BUF on Linux, out of the full pipe makes room again; the next call
  // goes on at substr(first), just after what was accepted.
  ASSERT_EQ(::read(out.r, buf, sizeof buf), static_cast<ssize_t>(sizeof buf));
  EXPECT_GT(line->sendSome(std::string_view(big).substr(first)), 0u);  // room again: more goes
}

TEST(DescriptorLine, DescriptorThatIsNotOpenCannotBeOpened) {
  int fd;
  {
    // The pipe closes at the end of this block and only the number is kept. No descriptor is
    // opened before the line tries it, so the number cannot have been reused.
    Pipe p;
    fd = p.r;
  }
  auto line = serial::makeDescriptorLine(fd);
  EXPECT_FALSE(openLine(*line));
  EXPECT_FALSE(line->isOpen());
}

TEST(HangupSignals, SighupAndSigtermAreALostCarrier) {
  // The handlers must be in place before raise(), because the default action of both signals ends
  // the test program.
  serial::installSignalHandlers();
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    // The hang-up request is shared by the whole process and not tied to one line, so it is
    // cleared before each signal; otherwise SIGHUP's request would make the SIGTERM round pass.
    serial::resetHangup();
    SocketPair s;
    auto line = serial::makeDescriptorLine(s.a);
    ASSERT_TRUE(openLine(*line));
    line->watchCarrier();
    int wake = serial::signalWaitable().waitFd();
    ASSERT_GE(wake, 0);
    // The wake descriptor must be quiet before the signal, so that its readiness afterwards can
    // only come from raise().
    EXPECT_FALSE(waitReadable(wake, 0));
    EXPECT_FALSE(line->carrierLost());

    ASSERT_EQ(std::raise(sig), 0);  // the program goes on: no default action

    EXPECT_TRUE(serial::hangupRequested());
    EXPECT_TRUE(waitReadable(wake, 0));  // a wait in poll() wakes at once
    // The socket's peer is still connected, so this loss comes from the signal alone.
    EXPECT_TRUE(line->carrierLost());
    EXPECT_FALSE(line->charsWaiting());
    EXPECT_TRUE(line->takeCarrierLoss());  // recorded once
    EXPECT_FALSE(line->takeCarrierLoss());

    // The reset also makes the wake descriptor quiet again; left ready, it would end later waits
    // at once.
    serial::resetHangup();
    EXPECT_FALSE(waitReadable(wake, 0));
  }
}

TEST(TtyLine, DeviceIsRawWithFlowControlAndGivenBackOnClose) {
  SerialPty pty;
  termios before = modeOf(pty.slave);
  auto line = serial::makeTtyLine(pty.slaveName);
  EXPECT_TRUE(line->reopenable());
  int16_t status = 0;
  ASSERT_TRUE(line->open(1, status, true));
  EXPECT_EQ(status, serial::kFossilSignature);

  // The line opened the device by name, yet the change shows through pty.slave, because a
  // terminal's mode belongs to the device and not to one descriptor.
  termios raw = modeOf(pty.slave);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_EQ(raw.c_cflag & CRTSCTS, static_cast<tcflag_t>(CRTSCTS));
  // With CLOCAL set the terminal would ignore the modem lines, and a dropped carrier would not be
  // reported as a hang-up.
  EXPECT_EQ(raw.c_cflag & CLOCAL, 0u);

  pty.type("hey");
  EXPECT_EQ(readLine(*line, 3), "hey");
  line->send("ok");
  EXPECT_EQ(pty.readMaster(2), "ok");
  EXPECT_FALSE(line->carrierLost());  // a pseudo-terminal has no modem lines
  line->setDtr(false);                // nothing to lower; must not disturb the line
  line->setDtr(true);
  EXPECT_FALSE(line->carrierLost());

  line->close();
  EXPECT_FALSE(line->isOpen());
  expectSameMode(modeOf(pty.slave), before);
  ASSERT_TRUE(line->open(1, status, false));  // and it can be opened again
}

// The BBS's line format as raw mode leaves it: data bits, parity, stop bits and speed as found,
// the rest raw, and a serial port's flow control and carrier taken over.
TEST(RawMode, KeepsTheFormatAndSpeedTheLineHad) {
  struct Case {
    const char* format;
    tcflag_t bits;
    speed_t speed;
  } cases[] = {
      {"7E1", CS7 | PARENB, B2400},          {"7O1", CS7 | PARENB | PARODD, B1200},
      {"8N1", CS8, B38400},                  {"8N2", CS8 | CSTOPB, B115200},
      {"7E2", CS7 | PARENB | CSTOPB, B9600}, {"5N1", CS5, B300},
  };
  constexpr tcflag_t kFormat = CSIZE | PARENB | PARODD | CSTOPB;
  for (const Case& k : cases) {
    for (serial::RawKind kind : {serial::RawKind::Terminal, serial::RawKind::SerialPort}) {
      const bool port = kind == serial::RawKind::SerialPort;
      SCOPED_TRACE(std::string(k.format) + (port ? " on a serial port" : " on a terminal"));
      termios found{};
      found.c_iflag = ICRNL | IXON | ISTRIP | INPCK;
      found.c_oflag = OPOST | ONLCR;
      found.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
      found.c_cflag = k.bits | CREAD | HUPCL | CLOCAL;
      ::cfsetispeed(&found, k.speed);
      ::cfsetospeed(&found, k.speed);

      const termios raw = serial::rawModeOf(found, kind);
      EXPECT_EQ(raw.c_cflag & kFormat, k.bits);
      EXPECT_EQ(::cfgetospeed(&raw), k.speed);
      EXPECT_EQ(::cfgetispeed(&raw), k.speed);
      EXPECT_EQ(raw.c_cflag & HUPCL, static_cast<tcflag_t>(HUPCL));  // as the BBS set it
      EXPECT_EQ(raw.c_iflag & INPCK, static_cast<tcflag_t>(INPCK));  // its parity check too
      EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
      EXPECT_EQ(raw.c_iflag & (ICRNL | ISTRIP), 0u);
      EXPECT_EQ(raw.c_oflag & OPOST, 0u);
      EXPECT_EQ(raw.c_iflag & (IXON | IXOFF), port ? static_cast<tcflag_t>(IXON | IXOFF) : 0u);
      EXPECT_EQ(raw.c_cflag & CRTSCTS, port ? static_cast<tcflag_t>(CRTSCTS) : 0u);
      EXPECT_EQ(raw.c_cflag & CLOCAL, port ? 0u : static_cast<tcflag_t>(CLOCAL));
      EXPECT_EQ(raw.c_cc[VMIN], 1);
      EXPECT_EQ(raw.c_cc[VTIME], 0);
    }
  }
}

// True when the pseudo-terminal's caller side sees a hang-up: every holder of the door's side
// let go of it, as a modem line's last close drops DTR.
bool hungUp(const SerialPty& pty) {
  struct pollfd p {
    pty.master, POLLIN, 0
  };
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

// The door's port refresh closes and reopens the line; with the door the device's last holder,
// none of them lets go of the device (which on a modem line drops DTR and the caller), and each
// gives the BBS's mode back on close and takes the raw mode in the BBS's speed and format again.
TEST(TtyLine, RefreshesNeverLetGoOfTheDeviceAndKeepTheLinesMode) {
  SerialPty pty;
  termios bbs = modeOf(pty.slave);
  bbs.c_cflag |= CSTOPB | PARODD | HUPCL;  // a pseudo-terminal keeps these of the format
  ::cfsetispeed(&bbs, B2400);
  ::cfsetospeed(&bbs, B2400);
  ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &bbs), 0);
  const termios found = modeOf(pty.slave);
  auto line = serial::makeTtyLine(pty.slaveName);
  ASSERT_TRUE(openLine(*line));
  ::close(pty.slave);  // the door is the device's last holder from here on
  pty.slave = -1;
  ASSERT_FALSE(hungUp(pty));

  // A look at the device's mode through a descriptor of the test's own, let go at once (the
  // line still holds the device, so that is no hang-up).
  auto modeNow = [&] {
    const int probe = ::open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t = modeOf(probe);
    ::close(probe);
    return t;
  };
  const termios raw = modeNow();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_cflag & CRTSCTS, static_cast<tcflag_t>(CRTSCTS));
  EXPECT_EQ(raw.c_cflag & (CSTOPB | PARODD | HUPCL), static_cast<tcflag_t>(CSTOPB | PARODD | HUPCL));
  EXPECT_EQ(::cfgetospeed(&raw), static_cast<speed_t>(B2400));

  for (int refresh = 0; refresh < 200; ++refresh) {
    SCOPED_TRACE("refresh " + std::to_string(refresh));
    line->close();
    ASSERT_FALSE(hungUp(pty));
    if (refresh % 50 == 0) expectSameMode(modeNow(), found);
    ASSERT_TRUE(openLine(*line));
    ASSERT_FALSE(hungUp(pty));
    if (refresh % 50 == 0) expectSameMode(modeNow(), raw);
  }
  pty.type("hey");
  EXPECT_EQ(readLine(*line, 3), "hey");
  line->send("ok");
  EXPECT_EQ(pty.readMaster(2), "ok");

  line.reset();  // the line's end lets go of the device
  EXPECT_TRUE(hungUp(pty));
}

TEST(TtyLine, MissingDeviceCannotBeOpened) {
  auto named = serial::makeTtyLine("/dev/tidewell-no-such-port");
  EXPECT_FALSE(openLine(*named));
  // With no device name, the port number given to open() has to choose the device.
  auto byPort = serial::makeTtyLine("");
  int16_t status = 0;
  EXPECT_FALSE(byPort->open(0, status, false));  // port 0 names no device
}

TEST(TtyLine, PortNumbersNameTheHostDevices) {
  struct Case {
    int port;
    const char* device;
  };
  // Port n maps to ttyS(n-1), so 4 gives /dev/ttyS3 and the highest port gives ttyS255. Zero,
  // negative numbers and anything above kMaxComPort give an empty name, which open() cannot use.
  for (const Case& c : {Case{1, "/dev/ttyS0"}, Case{2, "/dev/ttyS1"}, Case{4, "/dev/ttyS3"},
                        Case{serial::kMaxComPort, "/dev/ttyS255"}, Case{0, ""}, Case{-3, ""},
                        Case{serial::kMaxComPort + 1, ""}}) {
    EXPECT_EQ(serial::ttyDeviceForPort(c.port), c.device) << c.port;
  }
}

}  // namespace
