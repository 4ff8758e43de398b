// The name a caller types for an upload.
#include "app/transfers/upload_name.h"

namespace app::transfers {

bool acceptableUploadName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  if (name[0] == '-') return false;  // a transfer program would take it for an option
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace app::transfers
