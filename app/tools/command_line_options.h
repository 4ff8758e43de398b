// The command line's tool options (--help, --version, --init, --check, --export-ics ...): one
// table row each, run instead of a call when the first argument names one.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app::tools {

struct ToolOption {
  std::string_view name;       // "--check"
  std::string_view arguments;  // as the help shows them ("TIDWEL.CFG"); empty when none
  size_t argumentCount;        // how many arguments follow the option
  size_t optionalArguments;    // how many more may follow them, at most
  std::string_view help;       // what it does, one line
  // Runs the option with its arguments, what it prints added to `out` and `err`; returns the
  // exit code.
  int (*run)(const std::vector<std::string>& arguments, std::string& out, std::string& err);
};

// The options, in the order the help lists them.
std::span<const ToolOption> toolOptions();

// When the first argument begins with "--" (or is -h or -?, the help), runs that option and
// returns its exit code, with what it prints for standard output in `out` and for standard error
// in `err` (an unknown option or a wrong number of arguments: a message in `err` and the failure
// exit code). No arguments at all: a message pointing to the help, and the failure exit code.
// Nothing otherwise: the arguments are a call's.
std::optional<int> runToolOption(const std::vector<std::string>& arguments, std::string& out,
                                 std::string& err);

}  // namespace app::tools
