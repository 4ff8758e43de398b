// The calendar's entry point and top-level flow.
#pragma once

namespace app {

// Runs the program for one caller and returns its exit code.
int run(int argc, char** argv);

}  // namespace app
