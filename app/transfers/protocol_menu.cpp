// The protocol menu.
#include "app/transfers/protocol_menu.h"

#include <string_view>

#include "app/prompts/ask_caller.h"
#include "door/output/output.h"

namespace app::transfers {

namespace {
// Draws the protocol choices and asks until one of the accepted keys is given, then turns it into
// a protocol.
constexpr std::string_view kMenuLines[] = {
    "{Z{modem    _ ", "{X{modem    _ ", "Xmodem {1{K _ ",
    "Xmodem {C{RC_ ", "{Y{modem    _ ", "Ymodem 1{K{ _ ",
};
constexpr std::string_view kKeys = "1KZXCYQ";
}  // namespace

std::optional<Protocol> chooseProtocol(CalendarCall& call) {
  door::Door& d = call.d;
  int16_t row = 3;
  for (std::string_view line : kMenuLines) {
    door::showText(d, line, {.fg = 11, .row = row++, .column = 1, .markup = true});
  }
  std::string key;
  // The length is tested first, so `key[0]` is never read from an empty answer. The starting empty
  // key makes the question appear at least once, and any other answer repeats it.
  while (key.size() != 1 || kKeys.find(key[0]) == std::string_view::npos) {
    key = prompts::askKey(
        call, {.prompt = "Select protocol {<{}Z}{/{}X}{/{}1}{/{}C}{/{}Y}{/{}K}{/}Q}uit>{ : ",
               .row = 10,
               .timeoutSeconds = 75});
  }
  d.caller.defaultProtocol = key;
  return protocolOfKey(key[0]);
}

}  // namespace app::transfers
