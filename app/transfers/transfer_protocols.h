// The six transfer protocols: the key the caller types, the name shown and logged, the options of
// a DSZ-style command line and the lrzsz program with its flags for each direction.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace app::transfers {

struct Protocol {
  char key;
  std::string_view name;
  std::string_view downloadOption;  // DSZ-style, with its blanks
  std::string_view uploadOption;
  std::string_view sendProgram;  // lrzsz
  std::vector<std::string_view> sendFlags;
  std::string_view receiveProgram;
  std::vector<std::string_view> receiveFlags;
  bool receivesIntoTypedName;  // XModem carries no file name
};

// The protocol of an upper-case key ("Z", "X", "1", "C", "Y", "K"); nothing for another.
std::optional<Protocol> protocolOfKey(char key);

}  // namespace app::transfers
