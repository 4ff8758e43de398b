// The door's side of watching: the listening socket, the watchers' connections, frames out and
// keys in, and the keyboard and renderer wrapped so the rest of the door needs no change.
#include "door/watch/watch_point.h"

#include <errno.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/files.h"
#include "door/configuration/call_options.h"
#include "door/error_trap.h"
#include "door/watch/node_socket.h"
#include "dropfiles/caller.h"

namespace door::watch {

namespace {

constexpr size_t kMostConnections = 8;
constexpr int64_t kGreetingMs = 5000;    // a connection that asks nothing is dropped after
constexpr int kMessagesPerPass = 32;     // a watcher's messages read in one pass at most
constexpr size_t kMostKeysWaiting = 64;  // keys typed ahead beyond these are lost
constexpr int64_t kLastFramesMs = 300;   // the call is over: time left for the last frames
// A door that does not wait (a screen going out) still looks at its watchers this often.
constexpr int64_t kLookAtLeastEveryMs = 100;
constexpr const char* kIdleActivity = "starting";

bool wouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS;
}

void sendOnce(int fd, const std::string& message) {
  (void)::send(fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

// The door's own keyboard, with the watchers' keys after the local ones.
class WatchedKeyboard final : public Keyboard {
 public:
  WatchedKeyboard(Held<Keyboard> inner, WatchPoint& point, base::Clock& clock)
      : inner_(std::move(inner)), point_(point), clock_(clock) {}

  std::string poll() override {
    std::string key = inner_->poll();
    if (!key.empty()) return key;
    point_.service();
    return point_.takeKey();
  }
  void flush() override {
    inner_->flush();
    point_.dropKeys();
  }
  bool isTerminal() const override { return inner_->isTerminal(); }
  void suspend() override { inner_->suspend(); }
  void resume() override { inner_->resume(); }
  int waitFd() const override { return inner_->waitFd(); }
  std::optional<int64_t> nextReadyMs() const override {
    if (point_.keyWaiting()) return clock_.monotonicMs();
    return inner_->nextReadyMs();
  }

 private:
  Held<Keyboard> inner_;
  WatchPoint& point_;
  base::Clock& clock_;
};

// The door's own renderer, whose every pass also sends the watchers the console.
class WatchedRenderer final : public Renderer {
 public:
  WatchedRenderer(Held<Renderer> inner, WatchPoint& point)
      : inner_(std::move(inner)), point_(point) {}

  void render(const Console& console) override {
    inner_->render(console);
    point_.publish();
  }
  void invalidate() override { inner_->invalidate(); }
  void finish() override {
    inner_->finish();
    point_.finish();
  }
  void resized() override { inner_->resized(); }

 private:
  Held<Renderer> inner_;
  WatchPoint& point_;
};

std::string programDirectory() {
  return base::files::currentDirectory();
}

}  // namespace

WatchPoint::WatchPoint(Door& d, int listenFd, std::string path)
    : d_(d), listenFd_(listenFd), path_(std::move(path)) {
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event event{.events = EPOLLIN, .data = {.fd = listenFd_}};
  ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
}

WatchPoint::~WatchPoint() {
  for (auto& c : connections_)
    if (c->fd >= 0) ::close(c->fd);
  // Only the socket this door made: a newer door for the node may have replaced it.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
    ::unlink(path_.c_str());
  ::close(listenFd_);
  if (epollFd_ >= 0) ::close(epollFd_);
}

size_t WatchPoint::watchers() const {
  return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(),
                                           [](const auto& c) { return c->watching; }));
}

void WatchPoint::service() {
  const bool waitedQuiet = std::exchange(waitedForNothing_, false);
  // A quiet wait with no greeting time running out: there is nothing to look at.
  if (!lookDue_ && waitedQuiet && watchers() == connections_.size()) return;
  const int64_t now = d_.platform.clock->monotonicMs();
  if (!lookDue_ && now - lastLookMs_ < kLookAtLeastEveryMs) return;
  look(now);
}

void WatchPoint::look(int64_t now) {
  lookDue_ = false;
  lastLookMs_ = now;
  epoll_event events[kMostConnections + 1];
  const int ready = ::epoll_wait(epollFd_, events, static_cast<int>(std::size(events)), 0);
  for (int i = 0; i < ready; ++i) {
    if (events[i].data.fd == listenFd_) {
      accept();
      continue;
    }
    for (auto& c : connections_) {
      if (c->fd != events[i].data.fd) continue;
      if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) read(*c);
      if (c->fd >= 0 && (events[i].events & EPOLLOUT) && c->waitingToWrite)
        sendFrame(*c, currentFrame());
    }
  }
  for (auto& c : connections_)
    if (c->fd >= 0 && !c->watching && now - c->connectedMs > kGreetingMs) drop(*c);
  std::erase_if(connections_, [](const auto& c) { return c->fd < 0; });
}

void WatchPoint::accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connections_.size() >= kMostConnections) {
      ::close(fd);
      continue;
    }
    const std::optional<Peer> peer = peerOf(fd);
    if (!peer || peer->uid != ::geteuid()) {
      refuse(fd, "only the door's own user may watch this node");
      if (!toldOfStranger_) {
        toldOfStranger_ = true;
        tellSysop(d_, "refused a watcher of another user" +
                          (peer ? " (user " + std::to_string(peer->uid) + ", process " +
                                      std::to_string(peer->pid) + ")"
                                : std::string()));
      }
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->connectedMs = d_.platform.clock->monotonicMs();
    epoll_event event{.events = EPOLLIN, .data = {.fd = fd}};
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
    connections_.push_back(std::move(c));
    read(*connections_.back());  // a request sent with the connection is answered at once
  }
}

// The refusal is the last thing sent; the connection stays until the other end hangs up, since
// closing it with its request unread would throw the refusal away.
void WatchPoint::refuse(int fd, const std::string& reason) {
  sendOnce(fd, encodeRefusal(reason));
  ::shutdown(fd, SHUT_WR);
  auto c = std::make_unique<Connection>();
  c->fd = fd;
  c->refused = true;
  c->connectedMs = d_.platform.clock->monotonicMs();
  epoll_event event{.events = EPOLLIN, .data = {.fd = fd}};
  ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
  connections_.push_back(std::move(c));
}

void WatchPoint::read(Connection& c) {
  for (int i = 0; i < kMessagesPerPass && c.fd >= 0; ++i) {
    char buffer[kLongestWatcherMessage + 1];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && wouldBlock(errno)) return;
    if (n < 0 && errno == EINTR) continue;
    // The end of the connection, a failure, or a message no watcher sends.
    if (n <= 0) return drop(c);
    if (c.refused) continue;  // whatever it says goes unread
    if (static_cast<size_t>(n) > kLongestWatcherMessage) return drop(c);
    const std::string_view message(buffer, static_cast<size_t>(n));
    if (c.watching) {
      const std::optional<std::string> key = decodeKey(message);
      if (!key) return drop(c);
      if (keys_.size() < kMostKeysWaiting) keys_.push_back(*key);
    } else if (message == std::string_view("W", 1)) {
      c.watching = true;
      sendFrame(c, currentFrame());
    } else if (message == std::string_view("Q", 1)) {
      sendOnce(c.fd, encodeSummary(summaryOf(d_)));
      return drop(c);
    } else {
      return drop(c);
    }
  }
}

const std::string& WatchPoint::currentFrame() {
  if (!frameBuilt_ || frameGeneration_ != d_.console.generation()) {
    frame_ = encodeFrame(d_.console);
    frameGeneration_ = d_.console.generation();
    frameBuilt_ = true;
  }
  return frame_;
}

void WatchPoint::sendFrame(Connection& c, const std::string& frame) {
  const ssize_t n = ::send(c.fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n == static_cast<ssize_t>(frame.size())) {
    c.sentGeneration = frameGeneration_;
    c.frameSent = true;
    if (c.waitingToWrite) watchForRoom(c, false);
    return;
  }
  if (n < 0 && wouldBlock(errno)) {
    if (!c.waitingToWrite) watchForRoom(c, true);
    return;
  }
  drop(c);
}

void WatchPoint::watchForRoom(Connection& c, bool room) {
  c.waitingToWrite = room;
  epoll_event event{.events = EPOLLIN | (room ? EPOLLOUT : 0u), .data = {.fd = c.fd}};
  ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
}

void WatchPoint::drop(Connection& c) {
  if (c.fd < 0) return;
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, nullptr);
  ::close(c.fd);
  c.fd = -1;
  c.watching = false;
}

void WatchPoint::publish() {
  bool any = false;
  for (auto& c : connections_) {
    if (c->fd < 0 || !c->watching || c->waitingToWrite) continue;
    if (c->frameSent && c->sentGeneration == d_.console.generation()) continue;
    sendFrame(*c, currentFrame());
    any = true;
  }
  if (any) std::erase_if(connections_, [](const auto& c) { return c->fd < 0; });
}

void WatchPoint::dropKeys() {
  lookDue_ = true;
  service();
  keys_.clear();
}

std::string WatchPoint::takeKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void WatchPoint::finish() {
  publish();
  const int64_t until = d_.platform.clock->monotonicMs() + kLastFramesMs;
  for (auto& c : connections_) {
    while (c->fd >= 0 && c->waitingToWrite) {
      const int64_t left = until - d_.platform.clock->monotonicMs();
      if (left <= 0) return;
      struct pollfd p {
        c->fd, POLLOUT, 0
      };
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) return;
      sendFrame(*c, currentFrame());
    }
  }
}

NodeSummary summaryOf(Door& d) {
  dropfiles::Caller caller = d.caller;
  dropfiles::refreshTimes(caller, minuteOfDay(d));
  return {.node = caller.nodeNumber,
          .caller = caller.userName,
          .minutesOn = caller.minutesUsed,
          .minutesLeft = caller.timeLeft,
          .activity = d.st.activity.empty() ? kIdleActivity : d.st.activity};
}

void listenForWatchers(Door& d) {
  if (commandLineIsLocal(d.st.commandLine) || d.platform.watch) return;
  const std::string folder = runFolder(d.settings.runFolder, programDirectory());
  const std::string path = socketPath(folder, d.caller.nodeNumber);
  const Listening listening = listenOnNode(folder, path);
  if (listening.fd < 0) {
    // The sysop must act now (a second door for the node, a folder that cannot be written),
    // not when the call is over.
    if (!d.st.stderrIsLine)
      std::fprintf(stderr, "tidewell: %s; this call on node %d cannot be watched\n",
                   listening.problem.c_str(), d.caller.nodeNumber);
    return;
  }
  useDefaults(d);
  auto point = std::make_unique<WatchPoint>(d, listening.fd, path);
  WatchPoint& p = *point;
  d.platform.watch = std::move(point);
  Held<Keyboard> keyboard = std::move(d.platform.keyboard);
  d.platform.keyboard.own(
      std::make_unique<WatchedKeyboard>(std::move(keyboard), p, *d.platform.clock));
  Held<Renderer> renderer = std::move(d.platform.renderer);
  d.platform.renderer.own(std::make_unique<WatchedRenderer>(std::move(renderer), p));
}

}  // namespace door::watch
