// A stand-in for the host's program runner: records every program it is asked to run and plays
// what the test scripts (a file received into the program's folder, a hang-up, a failed start).
#pragma once

#include <functional>
#include <vector>

#include "door/line/child_runner.h"

namespace testing_support {

class FakeChildRunner : public door::ChildRunner {
 public:
  door::ChildOutcome run(serial::Line& line, const door::ChildProgram& program) override {
    programs.push_back(program);
    lineWasOpen.push_back(line.isOpen());
    if (during) during(program);
    return outcome;
  }

  std::vector<door::ChildProgram> programs;  // every run, in order
  std::vector<bool> lineWasOpen;
  std::function<void(const door::ChildProgram&)> during;  // what the program does
  door::ChildOutcome outcome{.started = true, .exitStatus = 0};
};

}  // namespace testing_support
