// Running a program on the caller's line: the platform boundary (the host's fork and exec on
// the line's descriptors, or a test's stand-in) and what the run came to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "serial/line.h"

namespace serial {

// A program and where it runs. No command interpreter: the words are its argument vector.
struct ChildProgram {
  std::vector<std::string> arguments;  // [0] the program: a host path, or a name found on PATH
  std::string directory{};             // its working directory; empty: the door's own
  bool keepStandardError = false;      // the door's standard error; else /dev/null
};

// How a run ended.
struct ChildOutcome {
  bool started = false;      // false: nothing ran (see failure)
  bool carrierLost = false;  // the caller hung up while it ran
  bool stopped = false;      // it did not end in time after the hang-up and was stopped
  int exitStatus = -1;       // its exit code, -1 when it was ended by a signal or never ran
  std::string failure{};     // why it could not be started, for the sysop
};

class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Runs the program with the caller's line as its standard input and output and waits for it
  // to end. Nothing else reads or writes the line meanwhile; its terminal mode and descriptor
  // flags are what they were before, once this returns. A line that cannot be handed over (a
  // telnet connection) is relayed: the program runs on a socket of its own whose bytes go to and
  // from the caller through the line.
  virtual ChildOutcome run(Line& line, const ChildProgram& program) = 0;
};

struct HostChildOptions {
  base::Clock* clock = nullptr;      // measures the grace after a hang-up; required
  // How long a child may go on after the caller hung up: none, as nothing it does can reach the
  // caller any more (a program that keeps the line open would hold the call up meanwhile).
  int64_t graceAfterLossMs = 0;
  int64_t graceAfterTermMs = 500;  // then from SIGTERM to SIGKILL
};

// The host's runner: fork, the line's descriptors (or its device opened afresh, or a relayed
// socket) on 0 and 1, every other descriptor closed, default signal handling, exec without a
// shell.
std::unique_ptr<ChildRunner> makeHostChildRunner(const HostChildOptions& options);

}  // namespace serial
