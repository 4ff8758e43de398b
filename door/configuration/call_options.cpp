// The command line of a call: --node and --line taken out, LOCAL found, the node of the run.
#include "door/configuration/call_options.h"

#include "base/convert.h"
#include "base/error.h"

namespace door {

// Walks the arguments once and copies each one it does not take into options.arguments, in order,
// so the configuration path stays first. An option given twice keeps its last value.
CallOptions takeCallOptions(const std::vector<std::string>& arguments) {
  CallOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // The first argument is the configuration path, whatever it looks like.
    if (i == 0 || (a != "--node" && a != "--line")) {
      options.arguments.push_back(a);
      continue;
    }
    if (i + 1 >= arguments.size())
      throw base::DoorError(base::kIllegalFunctionCall, a + " needs a value after it");
    // The increment also steps over the value, so a value is not read as an option itself: --line
    // --node sets the line to "--node".
    const std::string& value = arguments[++i];
    if (a == "--line") {
      options.line = value;
      continue;
    }
    // Five digits at most, so std::stoi can neither throw nor overflow. "70000" passes here and
    // fails the range check below; "+5" and "" become 0 and fail it too.
    const bool digits = !value.empty() && value.size() <= 5 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int node = digits ? std::stoi(value) : 0;
    if (node < 1 || node > INT16_MAX)
      throw base::DoorError(base::kIllegalFunctionCall,
                            "--node \"" + value.substr(0, 40) +
                                "\" is not a node number (a whole number from 1 to 32767)");
    options.node = node;
  }
  return options;
}

int16_t nodeOfRun(int16_t dropFileNode, int commandLineNode) {
  if (dropFileNode >= 1 || commandLineNode < 1) return dropFileNode;
  return static_cast<int16_t>(commandLineNode);
}

bool commandLineIsLocal(std::string_view commandLine) {
  std::string upper = base::toUpper(commandLine);
  size_t i = 0;
  while (i < upper.size()) {
    while (i < upper.size() && (upper[i] == ' ' || upper[i] == '\t')) ++i;
    size_t end = i;
    while (end < upper.size() && upper[end] != ' ' && upper[end] != '\t') ++end;
    // Whole words only: "LOCALE" is six long and does not match.
    if (end - i == 5 && upper.compare(i, 5, "LOCAL") == 0) return true;
    i = end;
  }
  return false;
}

}  // namespace door
