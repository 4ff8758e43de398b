// The door's side of watching: the node's listening socket and the sysops' connections to it,
// which get the console's frames and type on the local keyboard.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "door/door.h"
#include "door/watch/watch_messages.h"

namespace door::watch {

// One sysop's connection.
struct Connection {
  int fd = -1;
  bool watching = false;        // greeted with a watch request: gets frames, sends keys
  bool refused = false;         // told why it is not served; closed when it hangs up
  int64_t connectedMs = 0;      // monotonic time of the connection
  uint64_t sentGeneration = 0;  // the console generation of the last frame sent
  bool frameSent = false;       // a frame went out already
  bool waitingToWrite = false;  // the last frame did not fit: send the newest when it drains
};

// The listening socket and its connections, waited on as one source (an epoll set polled as
// one descriptor). Never waits on a watcher: a frame that does not fit is dropped, and the
// newest one goes out when the watcher has read.
class WatchPoint : public base::Waitable {
 public:
  WatchPoint(Door& d, int listenFd, std::string path);
  ~WatchPoint() override;
  WatchPoint(const WatchPoint&) = delete;
  WatchPoint& operator=(const WatchPoint&) = delete;

  // With no connection the listening socket alone is waited on: it is cheaper to poll than the
  // epoll set, which a wait needs only once there are connections.
  int waitFd() const override { return connections_.empty() ? listenFd_ : epollFd_; }
  void waited(bool readable) override {
    if (readable)
      lookDue_ = true;
    else
      waitedForNothing_ = true;
  }

  // Takes new connections, their requests and keys, and sends frames that were waiting for
  // room; never waits. It looks when the last wait found the sockets readable, and at least
  // every so often for a door busy without waiting; a wait that found nothing is as good as a
  // look, unless a connection's greeting time may be running out. Else it returns at once.
  void service();
  // Sends the console to every watcher that has not seen it as it is now.
  void publish();
  // The next key a watcher typed, as the local keyboard gives keys; empty when none.
  std::string takeKey();
  bool keyWaiting() const { return !keys_.empty(); }
  // Takes in what the watchers have sent and forgets every key of theirs.
  void dropKeys();
  // The call is over: the last frames get a short while to go out.
  void finish();

  size_t connections() const { return connections_.size(); }
  size_t watchers() const;

 private:
  // The look itself, at monotonic time `now`: kept apart from the check whether one is due,
  // which every pass of the door makes.
  void look(int64_t now);
  void accept();
  void refuse(int fd, const std::string& reason);
  void read(Connection& c);
  void sendFrame(Connection& c, const std::string& frame);
  void drop(Connection& c);
  void watchForRoom(Connection& c, bool room);
  const std::string& currentFrame();

  Door& d_;
  int listenFd_;
  int epollFd_ = -1;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::deque<std::string> keys_;
  std::string frame_;
  uint64_t frameGeneration_ = 0;
  bool frameBuilt_ = false;
  bool toldOfStranger_ = false;
  bool lookDue_ = true;            // a wait found the sockets readable since the last look
  bool waitedForNothing_ = false;  // the last wait found the sockets quiet
  int64_t lastLookMs_ = 0;         // monotonic time of the last look
};

// In a call (not a LOCAL run), listens on the node's socket in the run folder and wraps the
// door's keyboard and renderer so that watchers see the console and type on the keyboard. When
// the socket cannot be had, says why on standard error and the call goes on unwatched.
void listenForWatchers(Door& d);

// What the node list shows of this call.
NodeSummary summaryOf(Door& d);

}  // namespace door::watch
