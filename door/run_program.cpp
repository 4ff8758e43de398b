// The program run around the door: signals, the door's life, the exit code and the sysop's
// lines on standard error.
#include "door/run_program.h"

#include <cstdio>
#include <exception>

#include "door/call/hold_call.h"
#include "serial/signals.h"

namespace door {

int runProgram(int argc, char** argv, const DoorBody& body) {
  serial::installSignalHandlers();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  int code = kFailureExitCode;
  std::vector<std::string> messages;
  bool quiet = false;
  {
    Door d;
    try {
      holdCall(d, [&] { body(d, arguments); });
      code = 0;  // a body that returns ended the call normally
    } catch (const EndProgram& end) {
      code = end.exitCode;
    } catch (const std::exception& e) {
      d.sysopMessages.push_back(std::string("unexpected failure: ") + e.what());
    }
    if (d.platform.renderer) {
      d.platform.renderer->render(d.console);
      d.platform.renderer->finish();
    }
    messages = std::move(d.sysopMessages);
    quiet = d.st.stderrIsLine;
  }  // the line and the terminals are given back here
  if (!quiet) {
    for (const std::string& m : messages) std::fprintf(stderr, "tidewell: %s\n", m.c_str());
  }
  return code;
}

}  // namespace door
