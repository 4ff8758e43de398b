// Benchmarks of one typed key's trip through a BBS package's socket mode: the package's end sends
// a byte and waits for the echo. The door's end is the door's tcp line (`--line tcp:...`) or its
// inherited-socket line (`--line fd:N`), each waiting in the system clock's wait as the input
// loop does, beside a floor of a plain blocking echo on the same kind of connection; and the tcp
// line again behind a bridge that copies as WWIV's Listen Socket Port mode does (one read each
// way per pass, then a 100 ms sleep), which is where that mode's slow echo comes from. Each run
// reports the median and the worst trip as counters, and the ratio of the median to the floor's
// median measured in the same run.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "serial/descriptor_line.h"
#include "serial/line.h"
#include "serial/tcp_line.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kStop = '\x04';          // ends the door's echo loop
constexpr int kTripDeadlineMs = 10000;  // an echo later than this counts as lost
constexpr int kBridgeSleepMs = 100;     // WWIV's pump_socket sleeps this long after every pass

// A listening socket on the loopback interface; its port.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // WWIV sets TCP_NODELAY on its listening socket, which the accepted one inherits.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
      throw std::runtime_error("listen");
    port = ntohs(addr.sin_port);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() { ::close(fd); }
  int accept() const { return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
};

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("connect");
  return fd;
}

// The door's side: waits on the line as the input loop does and sends back every byte it reads.
void echoOnLine(serial::Line& line) {
  base::SystemClock clock;
  base::Waitable* sources[] = {&line};
  for (;;) {
    clock.waitFor(clock.monotonicMs() + kTripDeadlineMs, sources);
    while (line.charsWaiting()) {
      const char c = static_cast<char>(line.readChar());
      if (c == kStop) return;
      line.send(std::string_view(&c, 1));
    }
    if (line.carrierLost()) return;
  }
}

// The floor: a blocking read and write of each byte on the plain socket.
void echoPlain(int fd) {
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != kStop) {
    if (::write(fd, &c, 1) != 1) return;
  }
}

// The bridge of WWIV's Listen Socket Port mode (bbs/exec_socket.cpp, pump_socket): each pass
// reads once from the door and once from the caller, passes on what it got, then sleeps.
void bridgeLikeWwiv(int caller, int doorSide, const std::atomic<bool>& stop) {
  char buf[1024];
  while (!stop.load()) {
    if (const ssize_t n = ::recv(doorSide, buf, sizeof buf, MSG_DONTWAIT); n > 0) {
      if (::send(caller, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) return;
    } else if (n == 0) {
      return;
    }
    pollfd p{caller, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      const ssize_t n = ::recv(caller, buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) return;
      if (::send(doorSide, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kBridgeSleepMs));
  }
}

// One byte out and its echo back, in milliseconds; negative when the echo did not come.
double trip(int fd, char c) {
  const Clock::time_point start = Clock::now();
  if (::write(fd, &c, 1) != 1) return -1;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, kTripDeadlineMs) <= 0) return -1;
  char got = 0;
  if (::read(fd, &got, 1) != 1 || got != c) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The floor's median trip, measured once per run beside the others.
double floorMedianMs();

enum class Door { tcpLine, socketLine, plain, tcpLineBehindBridge };

// Runs the trips against a door of the given kind; `caller` is the package's end.
void echoTrips(benchmark::State& state, Door kind) {
  Listener listener;
  std::atomic<bool> stopBridge{false};
  std::unique_ptr<serial::Line> line;
  std::thread door;
  std::thread bridge;
  int caller = -1;
  int doorFd = -1;
  if (kind == Door::tcpLine || kind == Door::tcpLineBehindBridge) {
    line = serial::makeTcpLine("127.0.0.1", std::to_string(listener.port));
    int16_t status = 0;
    bool opened = false;
    std::thread opener([&] { opened = line->open(1, status, false); });
    const int accepted = listener.accept();
    opener.join();
    if (!opened) throw std::runtime_error("tcp line");
    if (kind == Door::tcpLine) {
      caller = accepted;
    } else {
      // The caller reaches the bridge, which holds the door's connection.
      Listener front;
      caller = connectTo(front.port);
      const int callerSide = front.accept();
      bridge = std::thread([&, callerSide, accepted] {
        bridgeLikeWwiv(callerSide, accepted, stopBridge);
        ::close(callerSide);
        ::close(accepted);
      });
    }
    door = std::thread([&] { echoOnLine(*line); });
  } else {
    caller = connectTo(listener.port);
    doorFd = listener.accept();
    if (kind == Door::socketLine) {
      line = serial::makeDescriptorLine(doorFd);
      int16_t status = 0;
      if (!line->open(1, status, false)) throw std::runtime_error("socket line");
      door = std::thread([&] { echoOnLine(*line); });
    } else {
      door = std::thread([&] { echoPlain(doorFd); });
    }
  }
  const int on = 1;
  ::setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  std::vector<double> trips;
  char c = 'a';
  for (auto _ : state) {
    const double ms = trip(caller, c);
    if (ms < 0) {
      state.SkipWithError("an echo did not come back");
      break;
    }
    state.SetIterationTime(ms / 1e3);
    trips.push_back(ms);
    c = c == 'z' ? 'a' : static_cast<char>(c + 1);
  }
  const char stop = kStop;
  if (::write(caller, &stop, 1) != 1) state.SkipWithError("the door could not be stopped");
  door.join();  // behind the bridge, once its next pass has passed the stop on
  stopBridge = true;
  if (bridge.joinable()) bridge.join();
  if (line) line->close();
  ::close(caller);
  if (doorFd >= 0) ::close(doorFd);

  if (trips.empty()) return;
  std::sort(trips.begin(), trips.end());
  const double median = trips[trips.size() / 2];
  state.counters["echo_ms_median"] = median;
  state.counters["echo_ms_max"] = trips.back();
  if (kind != Door::plain) state.counters["x_floor_median"] = median / floorMedianMs();
}

double floorMedianMs() {
  static const double median = [] {
    Listener listener;
    const int caller = connectTo(listener.port);
    const int on = 1;
    ::setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const int doorFd = listener.accept();
    std::thread door([&] { echoPlain(doorFd); });
    std::vector<double> trips;
    for (int i = 0; i < 2000; ++i) trips.push_back(trip(caller, 'a'));
    const char stop = kStop;
    if (::write(caller, &stop, 1) != 1) throw std::runtime_error("floor");
    door.join();
    ::close(caller);
    ::close(doorFd);
    std::sort(trips.begin(), trips.end());
    return trips[trips.size() / 2];
  }();
  return median;
}

// The runs, as a table: name, door, trips (the bridge's take 0.2 s each).
struct Run {
  const char* name;
  Door door;
  int trips;
};
constexpr Run kRuns[] = {
    {"echoTrips/plain_socket_floor", Door::plain, 2000},
    {"echoTrips/tcp_line", Door::tcpLine, 2000},
    {"echoTrips/socket_line", Door::socketLine, 2000},
    {"echoTrips/tcp_line_behind_wwiv_bridge", Door::tcpLineBehindBridge, 20},
};

const bool registered = [] {
  for (const Run& run : kRuns) {
    benchmark::RegisterBenchmark(run.name, echoTrips, run.door)
        ->UseManualTime()
        ->Iterations(run.trips)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
