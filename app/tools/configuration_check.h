// The configuration check (`tidewell --check TIDWEL.CFG`): the configuration and the program
// directory read as a call reads them, each line's meaning, and a verdict for everything the
// door will need.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/clock.h"

namespace app::tools {

enum class Verdict {
  Fine,     // as a call needs it
  Warning,  // a call runs, with something missing or worth a look
  Fails,    // a call would stop, or end in an error, on it
};

// One thing the door needs, with what was found.
struct CheckedItem {
  Verdict verdict;
  std::string what;    // "drop file", "AFILES folder" ...
  std::string detail;  // what was found, in words the sysop can act on
};

// One line of the configuration file with what the door takes it for.
struct ExplainedLine {
  size_t number;        // from 1
  std::string meaning;  // "drop file's path", "item 2: lowest security level to use the calendar"
  std::string value;    // the line as written
};

struct ConfigurationCheck {
  std::vector<ExplainedLine> lines;
  std::vector<CheckedItem> items;
  // True when nothing fails: a call would run.
  bool callWouldRun() const;
};

struct CheckOptions {
  std::string configPath;        // as given on the command line
  std::string programDirectory;  // the current directory, where a call would run; the
                                 // configuration's relative paths are taken from it as well
  base::LocalTime now{};         // for the drop-file readers
  int node = 0;                  // --node N: the node a call would serve; 0 when not given
  std::string runFolder{};       // where the nodes' sockets are; empty: RUN in programDirectory
};

// Reads the configuration, the drop file for this node and the program directory as a call
// would, without changing any file, and judges each thing the door needs.
ConfigurationCheck checkConfiguration(const CheckOptions& options);

// The check as the sysop reads it: the lines, the verdicts and the conclusion.
std::string checkReport(const ConfigurationCheck& check, const std::string& configPath);

// `--check TIDWEL.CFG [--node N]` in the current directory: prints the report; 0 when a call
// would run.
int runCheck(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace app::tools
