// A stand-in for the host's program runner: records every program it is asked to run and plays
// what the test scripts (a file received into the program's folder, a hang-up, a failed start).
#pragma once

#include <functional>
#include <vector>

#include "serial/child/child_runner.h"

namespace testing_support {

class FakeChildRunner : public serial::ChildRunner {
 public:
  serial::ChildOutcome run(serial::Line& line, const serial::ChildProgram& program) override {
    programs.push_back(program);
    lineWasOpen.push_back(line.isOpen());
    if (during) during(program);
    return outcome;
  }

  std::vector<serial::ChildProgram> programs;  // every run, in order
  std::vector<bool> lineWasOpen;
  std::function<void(const serial::ChildProgram&)> during;  // what the program does
  serial::ChildOutcome outcome{.started = true, .exitStatus = 0};
};

}  // namespace testing_support
