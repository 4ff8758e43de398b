// The choice of backend from the line setting, and of the setting from a drop file's handle.
#include "serial/make_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/error.h"
#include "serial/descriptor_line.h"
#include "serial/line.h"
#include "serial/tcp_line.h"
#include "serial/tty_line.h"

namespace serial {

namespace {
// This is 1048576, a seven-digit number, so parseDescriptor can turn away longer text before
// converting it.
constexpr int kMaxDescriptor = 1 << 20;

// A descriptor number: digits only, no sign, within the host's range; -1 otherwise.
int parseDescriptor(std::string_view text) {
  // Seven digits give at most 9999999, so n cannot overflow an int before the range check below.
  if (text.empty() || text.size() > 7) return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxDescriptor ? n : -1;
}
}  // namespace

int descriptorOfSetting(std::string_view setting) {
  return setting.substr(0, 3) == "fd:" ? parseDescriptor(setting.substr(3)) : -1;
}

std::string lineSettingForHandle(int commType, int handle) {
  struct stat st {};
  // The same upper bound as in parseDescriptor, so descriptorOfSetting can read back each "fd:N"
  // built here.
  if (handle < 0 || handle > kMaxDescriptor || ::fstat(handle, &st) != 0) return "stdio";
  const bool rightKind =
      (commType == 2 && S_ISSOCK(st.st_mode)) || (commType == 1 && ::isatty(handle));
  return rightKind ? "fd:" + std::to_string(handle) : "stdio";
}

bool tcpSettingParts(std::string_view setting, std::string& host, std::string& port) {
  constexpr std::string_view kPrefix = "tcp:";
  if (setting.substr(0, kPrefix.size()) != kPrefix) return false;
  const std::string_view rest = setting.substr(kPrefix.size());
  // Splitting at the last colon keeps those inside an IPv6 address: "tcp:[::1]:23" gives "[::1]"
  // and "23", and the brackets are then dropped.
  const size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view h = rest.substr(0, colon);
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  const std::string_view p = rest.substr(colon + 1);
  const int number = parseDescriptor(p);  // digits only
  // A port that is not a number arrives as -1 and fails the lower bound; the length test also
  // turns away zero-padded text such as "000023".
  if (number < 1 || number > 65535 || p.size() > 5) return false;
  // Written only once every check has passed, so a false return leaves the caller's strings
  // untouched.
  host = std::string(h);
  port = std::string(p);
  return true;
}

std::unique_ptr<Line> makeLine(std::string_view setting) {
  if (setting.empty() || setting == "stdio") return makeStdioLine();
  // A malformed "tcp:" setting matches none of the later forms either and ends at the throw.
  if (std::string host, port; tcpSettingParts(setting, host, port)) return makeTcpLine(host, port);
  if (setting == "tty") return makeTtyLine({});
  if (const int fd = descriptorOfSetting(setting); fd >= 0) return makeDescriptorLine(fd);
  constexpr std::string_view kDevPrefix = "tty:/dev/";
  if (setting.substr(0, kDevPrefix.size()) == kDevPrefix && setting.size() > kDevPrefix.size()) {
    // Dropping the four characters of "tty:" leaves the device path: "tty:/dev/ttyS0" becomes
    // "/dev/ttyS0".
    return makeTtyLine(std::string(setting.substr(4)));
  }
  throw base::DoorError(base::kIllegalFunctionCall,
                        "TIDEWELL_LINE \"" + std::string(setting.substr(0, 80)) +
                            "\" is none of stdio, fd:N, tty, tty:/dev/NAME or tcp:HOST:PORT");
}

}  // namespace serial
