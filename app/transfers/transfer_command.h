// The program a transfer runs: lrzsz run directly when the configuration asks for it, else the
// DSZ-style command line split into words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/transfers/dsz_config.h"
#include "app/transfers/transfer_protocols.h"
#include "serial/child/child_runner.h"

namespace app::transfers {

// `dszCommand` + " portx " + `dszPortSpec` + " ha slow " + the option + `file`, nothing else
// between them (the option's own blanks separate the words).
std::string dszCommandLine(const DszConfig& config, std::string_view option,
                           std::string_view file = {});

// The words of a command line, split at blanks (no quoting, no shell).
std::vector<std::string> commandWords(std::string_view line);

// The configuration's first line when it asks for lrzsz: the word LRZSZ (any case) or a folder
// that holds sz, then, after a blank, options the lrzsz programs are given on every transfer
// (`LRZSZ -e`: escape every control character, for a BBS that rewrites the door's output).
struct LrzszLine {
  std::string folder{};                // "" for LRZSZ (found on PATH), else the host folder
  std::vector<std::string> options{};  // the words that begin with "-", in order
  std::vector<std::string> ignored{};  // the other words after the first: not options, left out
};
// Nothing for a DSZ-style program. A whole line that is a folder holding sz (blanks and all)
// is that folder without options.
std::optional<LrzszLine> lrzszLine(std::string_view command);
// Where lrzsz's programs are when the configuration's first line asks for them (as lrzszLine).
std::optional<std::string> lrzszFolder(std::string_view command);

// Sends `file` to the caller.
serial::ChildProgram downloadProgram(const DszConfig& config, const Protocol& protocol,
                                     std::string_view file);
// Receives into `directory`; XModem under `typedName`, which the caller chose.
serial::ChildProgram uploadProgram(const DszConfig& config, const Protocol& protocol,
                                   std::string_view typedName, std::string_view directory);

}  // namespace app::transfers
