// The built door run as a child on a pseudo-terminal, driven like a caller's terminal would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class PtySession {
 public:
  // Starts `argv` in directory `cwd` with the pty slave as its standard input, output and error
  // (and controlling terminal), in cooked mode as some BBS packages leave it. `env` entries
  // ("NAME=value") are added to the environment, after TIDEWELL_PAUSES=0: the door's fixed
  // pauses are left out unless a test asks for them.
  // With `stderrPath`, standard error goes to that file instead (a BBS's door log).
  PtySession(const std::vector<std::string>& argv, const std::string& cwd,
             const std::vector<std::string>& env = {}, const std::string& stderrPath = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads until `needle` has been seen `count` times (true) or `timeoutMs` passes or the door
  // closes (false). Answers the ANSI queries that arrive meanwhile.
  bool waitFor(const std::string& needle, int timeoutMs = 10000, size_t count = 1);
  // Sends bytes as the caller's keys.
  void send(const std::string& bytes);
  // Answers every ESC "[6n" seen so far with a cursor-position report (a terminal with ANSI).
  void answerAnsiQueries();
  // The reports given to the queries, in order, the last one for every query after it
  // (ESC "[1;1R" unless told).
  void answerQueriesWith(std::vector<std::string> reports) { reports_ = std::move(reports); }
  // Reads until the child has closed the terminal, then reaps it; returns its exit code, or
  // -1 when it did not end within `timeoutMs` (it is then killed). Once a query was answered,
  // the queries that arrive meanwhile are answered too; a terminal never asked stays silent.
  int waitExit(int timeoutMs = 20000);
  // Runs `argv` (found on PATH) in `cwd` with its standard input and output relayed to the
  // master side: the caller's own transfer program. Nothing else reads the terminal meanwhile.
  // Returns its
  // exit code, or -1 when it did not end within `timeoutMs` (it is then killed).
  int runOnMaster(const std::vector<std::string>& argv, const std::string& cwd,
                  int timeoutMs = 30000);
  // Closes the master side: the caller hangs up.
  void hangUp();
  // Sends a signal to the child.
  void signal(int sig);
  // Waits until the child has stopped (SIGSTOP, SIGTSTP); false when it did not within
  // `timeoutMs`.
  bool waitStopped(int timeoutMs = 10000);
  // True when the terminal is in cooked mode (line editing and echo on), as the test started it.
  bool cookedMode() const;
  // Puts the terminal in cooked mode, as a shell does when it takes the terminal back.
  void setCookedMode();
  // Waits, reading what the door sends meanwhile, until the terminal's mode is cooked (`cooked`)
  // or raw; false when it did not change within `timeoutMs`.
  bool waitForMode(bool cooked, int timeoutMs = 10000);
  // CPU time (user and system) the child used, known once waitExit has reaped it.
  int64_t cpuMs() const { return cpuMs_; }
  // Everything the door sent so far.
  const std::string& output() const { return output_; }
  // The child's process id, and the path of the terminal it runs on.
  pid_t pid() const { return pid_; }
  std::string terminalPath() const;

 private:
  // 1 when bytes were read, 0 on a time-out, -1 when the terminal is closed.
  int readSome(int timeoutMs);
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  size_t answered_ = 0;
  size_t queries_ = 0;
  std::vector<std::string> reports_ = {"\x1b[1;1R"};
  int64_t cpuMs_ = -1;
};

}  // namespace testing_support
