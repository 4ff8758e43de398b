// The configuration file's lines, the drop file's path with its placeholders replaced, and the
// lines after the door's own.
#include "door/configuration/configuration_file.h"

#include "base/convert.h"
#include "base/files.h"
#include "door/host_terminal.h"

namespace door {

namespace {

// The configuration file is a short text file; this bounds what a wrong path can pull in.
constexpr size_t kMaxConfigBytes = 64 * 1024;
constexpr size_t kMaxConfigLineLength = 1024;

// Replaces the first occurrence of %NAME% by the environment variable NAME.
void substitute(std::string& path, std::string_view name) {
  std::string placeholder = "%" + std::string(name) + "%";
  size_t at = path.find(placeholder);
  if (at != std::string::npos) path.replace(at, placeholder.size(), environmentValue(name));
}

}  // namespace

std::vector<std::string> readConfigurationLines(const std::string& configPath) {
  // Only a regular file, and only so much of it: a FIFO or a device named by mistake would
  // hang the door or fill its memory.
  std::vector<std::string> lines =
      base::files::splitLines(base::files::readRegularFile(configPath, kMaxConfigBytes));
  for (auto& l : lines)
    if (l.size() > kMaxConfigLineLength) l.resize(kMaxConfigLineLength);
  return lines;
}

std::string dropFilePathOf(std::string_view firstLine, int node) {
  // Kept as the sysop wrote it, for the messages and the host's own letter case; the drop-file
  // choice compares the name without regard to case.
  std::string dropPath = base::trim(firstLine);
  for (std::string_view name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"})
    substitute(dropPath, name);
  if (node > 0) {
    // Every %NODE%, in any case: a path may name the node twice (NODE%NODE%\DORINFO%NODE%.DEF).
    const std::string digits = std::to_string(node);
    for (size_t at = base::toUpper(dropPath).find("%NODE%"); at != std::string::npos;
         at = base::toUpper(dropPath).find("%NODE%", at + digits.size()))
      dropPath.replace(at, 6, digits);
  }
  return dropPath;
}

bool dropFilePathNamesNode(std::string_view firstLine) {
  const std::string upper = base::toUpper(firstLine);
  for (std::string_view placeholder : {"%NODE%", "%PCBNODE%", "%WCNODEID%", "%PCBDIR%"})
    if (upper.find(placeholder) != std::string::npos) return true;
  return false;
}

bool readConfigLine(Door& d, std::string& line) {
  if (d.configNext >= d.configLines.size()) return false;
  line = d.configLines[d.configNext++];
  return true;
}

}  // namespace door
