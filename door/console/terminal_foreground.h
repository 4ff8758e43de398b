// Who holds a terminal: the foreground process group of a terminal device and its processes,
// as the system's process table (/proc) shows them.
#pragma once

#include <string>
#include <vector>

namespace door {

struct ForegroundProcess {
  int pid = 0;
  std::string name;  // the program's name as the process table has it ("bash", "sleep")
};

struct TerminalForeground {
  int processGroup = 0;  // 0 when no process has the terminal as its controlling terminal
  std::vector<ForegroundProcess> members;
};

// The foreground process group of the terminal open at `fd`. Works for any terminal, not only
// the caller's controlling one (which is all the terminal's own query answers for).
TerminalForeground foregroundOf(int fd);

}  // namespace door
