// The name a caller types for an upload.
#include "app/transfers/upload_name.h"

namespace app::transfers {

std::string uploadNameRefusal(std::string_view name) {
  if (name.empty()) return "a name is needed";
  if (name[0] == '-') return "a name may not start with \"-\"";  // it would be an option
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) return "a name may hold only plain letters, digits and signs";
    if (c == '/' || c == '\\' || c == ':') return "a file name only: no folder or drive";
  }
  if (name.find("..") != std::string_view::npos) return "a name may not hold \"..\"";
  return {};
}

}  // namespace app::transfers
