// The nodes' sockets in the run folder: where they are, making and listening on one for a
// door, reaching one from a watcher, and who is at the other end of a connection.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace door::watch {

// The run folder: the host setting when given, otherwise RUN in the program directory.
std::string runFolder(const std::string& setting, const std::string& programDirectory);

// The socket of node `node` in the run folder.
std::string socketPath(const std::string& folder, int node);

// The node numbers whose sockets are in the run folder, in order (live or not).
std::vector<int> nodesInFolder(const std::string& folder);

// The process and user at the other end of a connected Unix socket.
struct Peer {
  pid_t pid = 0;
  uid_t uid = 0;
};
std::optional<Peer> peerOf(int fd);

// A connection to a node's socket, or why there is none.
struct Reached {
  int fd = -1;          // connected, close-on-exec; -1 when not
  std::string error;    // the reason when not connected
  int errorNumber = 0;  // its errno
  bool stale = false;   // the socket is there but no door listens on it
};
Reached reachNode(const std::string& path);

// What making a door's listening socket came to.
struct Listening {
  int fd = -1;          // listening, non-blocking, close-on-exec; -1 when not
  std::string problem;  // a line for the sysop when there is no socket
};

// Makes the run folder (for this user only) when missing and listens on `path`, replacing a
// socket that no door listens on any more; a socket another door listens on is left alone.
Listening listenOnNode(const std::string& folder, const std::string& path);

}  // namespace door::watch
