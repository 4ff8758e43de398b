// The program a transfer runs: lrzsz run directly when the configuration asks for it, else the
// DSZ-style command line split into words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/transfers/dsz_config.h"
#include "app/transfers/transfer_protocols.h"
#include "door/child_runner.h"

namespace app::transfers {

// `dszCommand` + " portx " + `dszPortSpec` + " ha slow " + the option + `file`, nothing else
// between them (the option's own blanks separate the words).
std::string dszCommandLine(const DszConfig& config, std::string_view option,
                           std::string_view file = {});

// The words of a command line, split at blanks (no quoting, no shell).
std::vector<std::string> commandWords(std::string_view line);

// Where lrzsz's programs are when the configuration's first line asks for them: "" for the
// word LRZSZ in any case (found on PATH), the host folder for a folder that holds sz. Nothing
// for a DSZ-style program.
std::optional<std::string> lrzszFolder(std::string_view command);

// Sends `file` to the caller.
door::ChildProgram downloadProgram(const DszConfig& config, const Protocol& protocol,
                                   std::string_view file);
// Receives into `directory`; XModem under `typedName`, which the caller chose.
door::ChildProgram uploadProgram(const DszConfig& config, const Protocol& protocol,
                                 std::string_view typedName, std::string_view directory);

}  // namespace app::transfers
