// The watcher's program: reaching a node's socket, the node list, and the attached terminal
// that draws the door's frames and sends its keys.
#include "door/watch/watch_client.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "base/files.h"
#include "door/console/keyboard.h"
#include "door/console/renderer.h"
#include "door/host_terminal.h"
#include "door/watch/node_socket.h"
#include "door/watch/watch_messages.h"
#include "serial/signals.h"

namespace door::watch {

namespace {

constexpr int kAnswerMs = 3000;  // a door answers a request within this, or is taken as hung
// Bounds the reading in one pass, so a door that sends without pause cannot keep the loop from
// drawing, reading keys or noticing a hangup.
constexpr int kFramesPerPass = 64;
// Exit code for bad usage and for a watch that never started; once the watch has begun, watchNode
// returns 0 however it ends.
constexpr int kFailure = 2;

// The sysop's terminal is put back as it was, screen included, when the watch ends.
constexpr std::string_view kOwnScreen = "\x1b[?1049h";
constexpr std::string_view kBackToScreen = "\x1b[?1049l";

void say(const std::string& line) {
  std::fprintf(stderr, "tidewell: %s\n", line.c_str());
}

// A connected node socket, closed when done.
struct NodeConnection {
  int fd = -1;
  explicit NodeConnection(int f) : fd(f) {}
  ~NodeConnection() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same descriptor a second time, perhaps after the number had been
  // reused.
  NodeConnection(const NodeConnection&) = delete;
  NodeConnection& operator=(const NodeConnection&) = delete;
};

bool sendMessage(int fd, const std::string& message) {
  // MSG_NOSIGNAL turns a door that has hung up into a failed send instead of a SIGPIPE that would
  // end this program. A short send counts as failure too.
  return ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(message.size());
}

// The next message within `timeoutMs`; empty at the end of the connection or on a time-out.
std::string receive(int fd, int timeoutMs) {
  struct pollfd p {
    fd, POLLIN, 0
  };
  // An interrupted or failed poll also gives the empty string, so callers treat it like a
  // time-out.
  if (::poll(&p, 1, timeoutMs) <= 0) return {};
  // One byte more than a frame: a 4005-byte frame fits exactly, while anything longer fills 4006
  // bytes and fails applyFrame's size check instead of passing as a cut-off frame.
  std::string buffer(kFrameBytes + 1, '\0');
  const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
  if (n <= 0) return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

// Reaches node `node` as this user's door, or says why not; -1 then.
int reachOwnDoor(const std::string& folder, int node) {
  const std::string path = socketPath(folder, node);
  Reached r = reachNode(path);
  if (r.fd < 0) {
    // A stale socket and a missing one mean the same to the sysop, that no door is there; other
    // errors are reported with their own text.
    if (r.stale || r.errorNumber == ENOENT)
      say("no call is running on node " + std::to_string(node) + " (no door listens on " + path +
          ")");
    else
      say("node " + std::to_string(node) + " cannot be reached on " + path + ": " + r.error +
          (r.errorNumber == EACCES ? " (watch as the user the BBS runs its doors as)" : ""));
    return -1;
  }
  const std::optional<Peer> peer = peerOf(r.fd);
  // The check comes before any request or key is sent, so keystrokes never reach a program of
  // another user. An unknown peer is treated as a foreign one.
  if (!peer || peer->uid != ::geteuid()) {
    say("the socket " + path + " belongs to another user's program; not watching it");
    ::close(r.fd);
    return -1;
  }
  // The descriptor now belongs to the caller, who must close it.
  return r.fd;
}

// Lets the clock's wait include the socket. It only borrows the descriptor; NodeConnection closes
// it.
struct SocketSource : base::Waitable {
  int fd;
  explicit SocketSource(int f) : fd(f) {}
  int waitFd() const override { return fd; }
};

enum class WatchEnd { Detached, CallEnded, Refused };

}  // namespace

std::string watcherRunFolder(const std::string& configPath) {
  // "/bbs/TIDWEL.CFG" gives "/bbs", while a bare "TIDWEL.CFG" has an empty parent and keeps ".",
  // as does no path at all.
  std::string directory = ".";
  if (!configPath.empty()) {
    const std::filesystem::path parent = std::filesystem::path(configPath).parent_path();
    if (!parent.empty()) directory = parent.string();
  }
  return runFolder(environmentValue("TIDEWELL_RUN"), directory);
}

// Asks the nodes one after another, so each silent door can hold the list up for kAnswerMs. Nodes
// that cannot be reached, belong to another user or answer badly are left out without a message.
int listNodes(const std::string& folder) {
  std::vector<NodeSummary> rows;
  for (int node : nodesInFolder(folder)) {
    Reached r = reachNode(socketPath(folder, node));
    if (r.fd < 0) continue;  // a node whose door died
    NodeConnection c(r.fd);
    const std::optional<Peer> peer = peerOf(c.fd);
    if (!peer || peer->uid != ::geteuid()) continue;
    if (!sendMessage(c.fd, "Q")) continue;
    // A time-out or hangup yields an empty message, which decodeSummary rejects, so no half-filled
    // row gets in.
    if (std::optional<NodeSummary> s = decodeSummary(receive(c.fd, kAnswerMs))) rows.push_back(*s);
  }
  if (rows.empty()) {
    std::printf("No node is in a call (run folder %s).\n", folder.c_str());
    // An empty list is a normal answer, not a failure.
    return 0;
  }
  std::printf("%4s  %-25s %5s %5s  %s\n", "Node", "Caller", "On", "Left", "Doing");
  // The widths match the heading's; the .25 cuts a longer caller name so the later columns stay in
  // line.
  for (const NodeSummary& s : rows)
    std::printf("%4d  %-25.25s %5d %5d  %s\n", s.node, s.caller.c_str(), s.minutesOn, s.minutesLeft,
                s.activity.c_str());
  return 0;
}

// Greets the door and checks its first answer before touching the terminal, so early errors appear
// on the ordinary screen. After that each pass takes in frames, draws once, sends keys and then
// waits.
int watchNode(const std::string& folder, int node) {
  const int fd = reachOwnDoor(folder, node);
  if (fd < 0) return kFailure;
  NodeConnection c(fd);
  const std::string name = "node " + std::to_string(node);
  if (!sendMessage(c.fd, "W")) {
    say(name + " closed the connection");
    return kFailure;
  }
  const std::string first = receive(c.fd, kAnswerMs);
  if (!first.empty() && first[0] == static_cast<char>(Kind::Refused)) {
    say(name + " refused to be watched: " + first.substr(1));
    return kFailure;
  }
  Console console;
  uint8_t bells = 0;
  // Also catches the empty message of a time-out. The accepted frame is already in the console, so
  // the first pass has a picture to draw even if nothing more arrives.
  if (!applyFrame(first, console, bells)) {
    say(name + " did not answer as a door does");
    return kFailure;
  }
  // Keys are read from descriptor 0 and the picture is drawn on 1, so redirecting either one rules
  // the watch out.
  if (!::isatty(0) || !::isatty(1)) {
    say("--watch needs a terminal to draw the call on");
    return kFailure;
  }

  serial::installSignalHandlers();
  base::SystemClock clock;
  std::unique_ptr<Keyboard> keyboard = makeTerminalKeyboard(0, clock);
  std::unique_ptr<Renderer> renderer = makeTerminalRenderer(1);
  base::files::writeAllTo(1, kOwnScreen);
  SocketSource socket(c.fd);
  // Stays Detached for both the detach key and a hangup signal, since in both cases this side
  // leaves and the call carries on.
  WatchEnd end = WatchEnd::Detached;
  std::string refusal;
  for (bool going = true; going;) {
    if (serial::hangupRequested()) break;
    if (serial::takeResize()) renderer->resized();
    // Each frame holds the whole console, so a backlog can be applied in a row and drawn once,
    // showing just the newest state.
    for (int i = 0; i < kFramesPerPass; ++i) {
      std::string message(kFrameBytes + 1, '\0');
      const ssize_t n = ::recv(c.fd, message.data(), message.size(), MSG_DONTWAIT);
      // Nothing more to read for now, or an interruption: the pass goes on and the socket is tried
      // again on the next one.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      // Zero is the door closing the connection; any other error is taken as the end of the call
      // too.
      if (n <= 0) {
        end = WatchEnd::CallEnded;
        going = false;
        break;
      }
      message.resize(static_cast<size_t>(n));
      if (message[0] == static_cast<char>(Kind::Refused)) {
        end = WatchEnd::Refused;
        refusal = message.substr(1);
        going = false;
        break;
      }
      applyFrame(message, console, bells);  // anything else is not for this watcher
    }
    // Drawn before the check of `going`, so the last frames that came ahead of the end or a
    // refusal are still shown.
    renderer->render(console);
    if (!going) break;
    for (std::string key = keyboard->poll(); !key.empty(); key = keyboard->poll()) {
      // The detach key is caught here and never sent to the door; keys typed after it are not
      // read.
      if (key.size() == 1 && key[0] == kDetachKey) {
        going = false;
        break;
      }
      // A door that takes no keys for now loses them rather than stalling the watcher.
      const std::string message = encodeKey(key);
      (void)::send(c.fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    // The break above left only the key loop; without this the program would wait once more before
    // detaching.
    if (!going) break;
    // No deadline is needed: a key, a message from the door or a signal such as a resize ends the
    // wait.
    base::Waitable* sources[] = {keyboard.get(), &socket, &serial::signalWaitable()};
    clock.waitFor(base::kNoDeadline, sources);
  }
  // The order matters: the renderer finishes on the watch's screen, then the sysop's own screen
  // returns, then the keyboard restores the mode, and only then is the closing message printed,
  // where it stays visible.
  renderer->finish();
  base::files::writeAllTo(1, kBackToScreen);
  keyboard.reset();  // the terminal's own mode back
  switch (end) {
    case WatchEnd::Detached:
      say("detached from " + name + "; the call goes on");
      break;
    case WatchEnd::CallEnded:
      say("the call on " + name + " has ended");
      break;
    case WatchEnd::Refused:
      say(name + " stopped the watch: " + refusal);
      break;
  }
  return 0;
}

std::optional<int> runWatchCommand(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  if (option == "--who") {
    if (argc > 3) {
      say("usage: tidewell --who [TIDWEL.CFG]");
      return kFailure;
    }
    return listNodes(watcherRunFolder(argc == 3 ? argv[2] : ""));
  }
  if (option != "--watch") return std::nullopt;
  const std::string_view node = argc >= 3 ? argv[2] : "";
  // At most five digits, so std::stoi below gets no more than 99999 and cannot throw. An empty
  // argument, "-1" and "2x" all end in the usage line.
  const bool digits = !node.empty() && node.size() <= 5 &&
                      node.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits || argc > 4) {
    say("usage: tidewell --watch NODE [TIDWEL.CFG] (NODE is the node's number)");
    return kFailure;
  }
  return watchNode(watcherRunFolder(argc == 4 ? argv[3] : ""), std::stoi(std::string(node)));
}

}  // namespace door::watch
