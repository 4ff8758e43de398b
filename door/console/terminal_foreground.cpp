// The foreground process group of a terminal, read from /proc/<pid>/stat: the processes whose
// controlling terminal is the device, the group in front of it (tpgid) and that group's members.
#include "door/console/terminal_foreground.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace door {

namespace {

// The fields of one /proc/<pid>/stat line the lookup needs.
struct ProcessEntry {
  int pid = 0;
  std::string name;
  int processGroup = 0;
  unsigned long ttyNumber = 0;  // the kernel's encoding of the controlling terminal's device
  int foregroundGroup = 0;      // tpgid: the foreground group of that terminal
};

// The first line of /proc/<pid>/stat; false when the process is gone.
bool readStatLine(int pid, std::string& line) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1024];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (got <= 0) return false;
  line.assign(buffer, static_cast<size_t>(got));
  line.erase(std::min(line.find('\n'), line.size()));
  return true;
}

bool readEntry(int pid, ProcessEntry& e) {
  std::string line;
  if (!readStatLine(pid, line)) return false;
  // "pid (name) state ppid pgrp session tty_nr tpgid ...": the name may hold blanks and ')'.
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  e.pid = pid;
  e.name = line.substr(open + 1, close - open - 1);
  // After the name: state, then ppid pgrp session tty_nr tpgid as numbers.
  const char* at = line.c_str() + close + 1;
  while (*at == ' ') ++at;
  if (*at == '\0') return false;
  ++at;  // the state, one letter
  long numbers[5];
  for (long& n : numbers) {
    char* end = nullptr;
    n = std::strtol(at, &end, 10);
    if (end == at) return false;
    at = end;
  }
  e.processGroup = static_cast<int>(numbers[1]);
  e.ttyNumber = static_cast<unsigned long>(numbers[3]);
  e.foregroundGroup = static_cast<int>(numbers[4]);
  return true;
}

// Whether the kernel's terminal number names device `dev` (major in bits 8-15, minor in bits
// 0-7 and 20-31).
bool sameDevice(unsigned long ttyNumber, dev_t dev) {
  const unsigned long major = (ttyNumber >> 8) & 0xfff;
  const unsigned long minor = (ttyNumber & 0xff) | ((ttyNumber >> 12) & 0xfff00);
  return major == ::major(dev) && minor == ::minor(dev);
}

}  // namespace

TerminalForeground foregroundOf(int fd) {
  TerminalForeground fg;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return fg;
  DIR* dir = ::opendir("/proc");
  if (!dir) return fg;
  std::vector<ProcessEntry> onTerminal;
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    ProcessEntry e;
    if (readEntry(static_cast<int>(pid), e) && e.ttyNumber != 0 &&
        sameDevice(e.ttyNumber, st.st_rdev))
      onTerminal.push_back(std::move(e));
  }
  ::closedir(dir);
  for (const ProcessEntry& e : onTerminal)
    if (e.foregroundGroup > 0) fg.processGroup = e.foregroundGroup;
  for (ProcessEntry& e : onTerminal)
    if (fg.processGroup != 0 && e.processGroup == fg.processGroup)
      fg.members.push_back({.pid = e.pid, .name = std::move(e.name)});
  return fg;
}

}  // namespace door
