// Benchmarks of the door's output on real transports, each beside `cat` on the same one: a
// 200 KB ANSI screen shown in one piece over a pseudo-terminal, pipes and a TCP socket, and the
// same screen shown in 21-line pages over a TCP socket to a caller who presses Enter at each page.
// Times are what the caller sees, from the first byte to the last, for the door and for `cat`
// alike (so neither's reading of the file before its first write counts; the door's time from
// the call to the last byte is the counter call_ms); each paged run also reports, as counters,
// the median and worst time from the caller's Enter to the whole next page.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "door/door.h"
#include "door/screen_files.h"
#include "serial/descriptor_line.h"
#include "serial/line.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kScreenBytes = 200 * 1024;
constexpr std::string_view kEndMarker = "~~end of the screen~~";
constexpr std::string_view kPagePrompt = "to Exit";

// A 200 KB coloured screen of 80-column lines with CP437 box characters and no cursor motion,
// ending in the end marker.
std::string screenText() {
  std::string text;
  for (int row = 0; text.size() < kScreenBytes; ++row) {
    for (int part = 0; part < 6; ++part) {
      text += "\x1b[" + std::string(part % 2 ? "1" : "0") + ";3" + std::to_string(part % 8) + ";4" +
              std::to_string((row + part) % 8) + "m";
      text += "\xB3 Event " + std::to_string(row % 1000) + " \xC4\xC4 harbor";
    }
    text += "\x1b[0m\r\n";
  }
  text += std::string(kEndMarker) + "\r\n";
  return text;
}

std::string writeScreen(const std::string& text) {
  char name[] = "/tmp/tidewell-screen-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("no temporary screen file");
  ::close(fd);
  std::ofstream(name, std::ios::binary) << text;
  return name;
}

// A screen file removed when the program ends.
struct ScreenFile {
  std::string path;
  explicit ScreenFile(const std::string& text) : path(writeScreen(text)) {}
  ~ScreenFile() { ::unlink(path.c_str()); }
};

// The screen as a file of text lines, shown in pages or as a raw picture.
const std::string& screenPath() {
  static const ScreenFile file(screenText());
  return file.path;
}

// The same screen with a cursor motion in its first line: an animation, shown in one piece.
const std::string& animationPath() {
  static const ScreenFile file("\x1b[A" + screenText());
  return file.path;
}

// Both ends of one transport: the door's (handed to the line or to cat) and the caller's.
struct Transport {
  int doorIn = -1;
  int doorOut = -1;
  int callerRead = -1;
  int callerWrite = -1;
  std::vector<int> fds;
  Transport() = default;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  ~Transport() {
    for (int fd : fds) ::close(fd);
  }
};

enum class Kind { pty, pipes, tcp };

std::unique_ptr<Transport> makeTransport(Kind kind) {
  auto t = std::make_unique<Transport>();
  if (kind == Kind::pty) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("pty");
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    t->doorIn = t->doorOut = slave;
    t->callerRead = t->callerWrite = master;
    t->fds = {master, slave};
  } else if (kind == Kind::pipes) {
    int toCaller[2], toDoor[2];
    if (::pipe2(toCaller, O_CLOEXEC) != 0 || ::pipe2(toDoor, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    t->doorIn = toDoor[0];
    t->doorOut = toCaller[1];
    t->callerRead = toCaller[0];
    t->callerWrite = toDoor[1];
    t->fds = {toCaller[0], toCaller[1], toDoor[0], toDoor[1]};
  } else {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
      throw std::runtime_error("listen");
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      throw std::runtime_error("connect");
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // a telnet client does
    const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    t->doorIn = t->doorOut = server;
    t->callerRead = t->callerWrite = client;
    t->fds = {client, server};
  }
  return t;
}

// The caller: reads until the end marker arrives, pressing Enter at every page prompt when
// `paged`. Records when the first and last bytes came and, per page, Enter to the next prompt.
struct Caller {
  Caller(const Transport& transport, bool pagedShow = false) : t(transport), paged(pagedShow) {}
  const Transport& t;
  bool paged;
  Clock::time_point firstByte{};
  Clock::time_point lastByte{};
  std::vector<double> pageMs;
  bool complete = false;

  void run() {
    std::string got;
    size_t promptsSeen = 0;
    size_t scanFrom = 0;
    Clock::time_point enter{};
    char buf[65536];
    for (;;) {
      pollfd p{t.callerRead, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return;  // the door stopped sending: incomplete
      const ssize_t n = ::read(t.callerRead, buf, sizeof buf);
      if (n <= 0) return;
      const Clock::time_point now = Clock::now();
      if (got.empty()) firstByte = now;
      lastByte = now;
      got.append(buf, static_cast<size_t>(n));
      const size_t back = std::max(kEndMarker.size(), kPagePrompt.size());
      const size_t from = scanFrom > back ? scanFrom - back : 0;
      if (paged) {
        for (size_t at = got.find(kPagePrompt, from); at != std::string::npos;
             at = got.find(kPagePrompt, at + 1)) {
          if (at + kPagePrompt.size() <= scanFrom) continue;  // counted before
          if (promptsSeen++ > 0) pageMs.push_back(msSince(enter, now));
          enter = Clock::now();
          if (::write(t.callerWrite, "\r", 1) != 1) return;
        }
      }
      if (got.find(kEndMarker, from) != std::string::npos) {
        if (paged && promptsSeen > 0) pageMs.push_back(msSince(enter, now));
        complete = true;
        return;
      }
      scanFrom = got.size();
    }
  }

  static double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  }
};

// A door that talks only to its line: the system clock, no sysop keyboard or console.
struct DoorOnLine {
  door::Door d;
  explicit DoorOnLine(const Transport& t) {
    d.platform.line.own(t.doorIn == t.doorOut ? serial::makeDescriptorLine(t.doorIn)
                                              : serial::makeStdioLine(t.doorIn, t.doorOut));
    door::useDefaults(d);
    dropfiles::setLocalValues(d.caller, door::now(d));
    int16_t status = 0;
    if (!d.platform.line->open(1, status, false)) throw std::runtime_error("line");
    d.platform.line->watchCarrier();
    d.caller.ansi = d.caller.color = true;
    d.caller.localMode = d.caller.localDisplay = false;
    // The call's time counts from now: time left is the time limit less the minutes since the
    // door started, which from midnight would end the call as out of time late in the day.
    d.caller.doorStartMinute = static_cast<int16_t>(base::minuteOfDay(door::now(d)));
  }
};

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The door shows the screen at `path` with `show`, over and over.
template <typename Show>
void showWhole(benchmark::State& state, Kind kind, const std::string& path, Show show) {
  auto t = makeTransport(kind);
  DoorOnLine door(*t);
  double callMs = 0;
  for (auto _ : state) {
    Caller caller(*t);
    std::thread reader([&] { caller.run(); });
    const Clock::time_point start = Clock::now();
    show(door.d, path);
    reader.join();
    if (!caller.complete) {
      state.SkipWithError("the screen did not arrive whole");
      break;
    }
    state.SetIterationTime(seconds(caller.firstByte, caller.lastByte));
    callMs += seconds(start, caller.lastByte) * 1e3;
  }
  state.counters["call_ms"] = benchmark::Counter(callMs, benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}

// The screen as a raw picture.
void showInOnePiece(benchmark::State& state, Kind kind) {
  showWhole(state, kind, screenPath(),
            [](door::Door& d, const std::string& path) { door::sendFile(d, path, 0, 0); });
}

// The screen as a text file that moves the cursor.
void showAnimation(benchmark::State& state, Kind kind) {
  showWhole(state, kind, animationPath(),
            [](door::Door& d, const std::string& path) { door::showTextFile(d, path, 0); });
}

void catInOnePiece(benchmark::State& state, Kind kind) {
  const std::string& path = screenPath();
  auto t = makeTransport(kind);
  for (auto _ : state) {
    Caller caller(*t);
    std::thread reader([&] { caller.run(); });
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, t->doorOut, STDOUT_FILENO);
    char cat[] = "cat";
    std::string file = path;
    char* argv[] = {cat, file.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "cat", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (spawned != 0) {
      reader.detach();
      state.SkipWithError("cat could not be started");
      return;
    }
    reader.join();
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!caller.complete) {
      state.SkipWithError("the screen did not arrive whole");
      break;
    }
    state.SetIterationTime(seconds(caller.firstByte, caller.lastByte));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}

void showPaged(benchmark::State& state, Kind kind) {
  const std::string& path = screenPath();
  auto t = makeTransport(kind);
  DoorOnLine door(*t);
  std::vector<double> pages;
  for (auto _ : state) {
    Caller caller(*t, true);
    std::thread reader([&] { caller.run(); });
    const Clock::time_point start = Clock::now();
    door::showTextFile(door.d, path, 0);
    reader.join();
    if (!caller.complete) {
      state.SkipWithError("the pages did not arrive whole");
      break;
    }
    state.SetIterationTime(seconds(start, caller.lastByte));
    pages.insert(pages.end(), caller.pageMs.begin(), caller.pageMs.end());
  }
  if (pages.empty()) return;
  std::sort(pages.begin(), pages.end());
  state.counters["pages"] = static_cast<double>(pages.size());
  state.counters["enter_to_page_ms_median"] = pages[pages.size() / 2];
  state.counters["enter_to_page_ms_max"] = pages.back();
}

// Door and cat alternate per transport, so a run with random interleaving compares them side
// by side.
#define TIDEWELL_ONE_PIECE(kind)                      \
  BENCHMARK_CAPTURE(showInOnePiece, kind, Kind::kind) \
      ->UseManualTime()                               \
      ->Unit(benchmark::kMillisecond);                \
  BENCHMARK_CAPTURE(showAnimation, kind, Kind::kind)  \
      ->UseManualTime()                               \
      ->Unit(benchmark::kMillisecond);                \
  BENCHMARK_CAPTURE(catInOnePiece, kind, Kind::kind)->UseManualTime()->Unit(benchmark::kMillisecond)

TIDEWELL_ONE_PIECE(pty);
TIDEWELL_ONE_PIECE(pipes);
TIDEWELL_ONE_PIECE(tcp);
BENCHMARK_CAPTURE(showPaged, tcp, Kind::tcp)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
