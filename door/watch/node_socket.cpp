// The nodes' sockets: the run folder and its sockets, listening, connecting and the peer check.
#include "door/watch/node_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace door::watch {

namespace {

constexpr const char* kSocketPrefix = "NODE";
constexpr const char* kSocketSuffix = ".SOCK";
constexpr int kBacklog = 8;

std::string reason() {
  return std::strerror(errno);
}

// A socket address for `path`; false when the path is too long for one.
bool addressOf(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Holds the node's lock file while one door checks, replaces and binds its socket, so two doors
// started at once for the same node cannot both take it.
class NodeLock {
 public:
  explicit NodeLock(const std::string& socket) {
    fd_ = ::open((socket + ".LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd_, F_SETLKW, &lock) != 0 && errno == EINTR) {
    }
  }
  ~NodeLock() {
    if (fd_ >= 0) ::close(fd_);  // closing gives the lock back
  }
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;

 private:
  int fd_ = -1;
};

bool makePrivateFolder(const std::string& folder, std::string& problem) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      problem = "the run folder " + folder + " is not a folder";
      return false;
    }
    // Another user could put a socket of theirs in this node's place, and watchers would talk
    // to it: the folder must be the door's own, and no one else's to write in.
    if (st.st_uid != ::geteuid()) {
      problem = "the run folder " + folder + " belongs to another user (uid " +
                std::to_string(st.st_uid) + ")";
      return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
      problem = "other users can write in the run folder " + folder;
      return false;
    }
    return true;
  }
  problem = "the run folder " + folder + " cannot be made (" + reason() + ")";
  return false;
}

}  // namespace

std::string runFolder(const std::string& setting, const std::string& programDirectory) {
  if (!setting.empty()) return setting;
  return (programDirectory.empty() ? std::string(".") : programDirectory) + "/RUN";
}

std::string socketPath(const std::string& folder, int node) {
  return folder + "/" + kSocketPrefix + std::to_string(node) + kSocketSuffix;
}

std::vector<int> nodesInFolder(const std::string& folder) {
  std::vector<int> nodes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::string prefix = kSocketPrefix;
    const std::string suffix = kSocketSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
    nodes.push_back(std::stoi(digits));
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

std::optional<Peer> peerOf(int fd) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return std::nullopt;
  return Peer{.pid = cred.pid, .uid = cred.uid};
}

Reached reachNode(const std::string& path) {
  sockaddr_un address;
  if (!addressOf(path, address))
    return {.fd = -1,
            .error = "the path is too long for a socket",
            .errorNumber = ENAMETOOLONG,
            .stale = false};
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return {.fd = -1, .error = reason(), .errorNumber = errno, .stale = false};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return {.fd = fd, .error = {}, .errorNumber = 0, .stale = false};
  Reached r{.fd = -1, .error = reason(), .errorNumber = errno, .stale = errno == ECONNREFUSED};
  ::close(fd);
  return r;
}

Listening listenOnNode(const std::string& folder, const std::string& path) {
  Listening out;
  if (!makePrivateFolder(folder, out.problem)) return out;
  sockaddr_un address;
  if (!addressOf(path, address)) {
    out.problem = "the socket path " + path + " is too long for a socket";
    return out;
  }
  NodeLock lock(path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    Reached other = reachNode(path);
    if (other.fd >= 0) {
      const std::optional<Peer> peer = peerOf(other.fd);
      ::close(other.fd);
      out.problem = "another door" +
                    (peer ? " (process " + std::to_string(peer->pid) + ")" : std::string()) +
                    " is serving this node on " + path;
      return out;
    }
    if (!S_ISSOCK(st.st_mode)) {
      out.problem = path + " is in the way of the node's socket and is not a socket";
      return out;
    }
    ::unlink(path.c_str());  // a door that died left it
  }
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    out.problem = "no socket for the node (" + reason() + ")";
    return out;
  }
  // Only this user may connect: the socket is made without any other user's permissions.
  const mode_t mask = ::umask(0177);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int savedErrno = errno;
  ::umask(mask);
  if (bound != 0 || ::listen(fd, kBacklog) != 0) {
    errno = bound != 0 ? savedErrno : errno;
    out.problem = "the node's socket " + path + " cannot be made (" + reason() + ")";
    ::close(fd);
    return out;
  }
  out.fd = fd;
  return out;
}

}  // namespace door::watch
