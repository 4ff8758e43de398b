// The messages between a door and the sysops watching it, one per packet of the node's socket:
// whole console frames and node summaries from the door, greetings and keys from a watcher.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/console/console.h"

namespace door::watch {

// The first byte of every message.
enum class Kind : char {
  Watch = 'W',    // watcher: send me the console's frames and take my keys
  Query = 'Q',    // watcher: tell me who is on this node, then hang up
  Key = 'K',      // watcher: one key, as the local keyboard gives it
  Frame = 'F',    // door: the whole console
  Summary = 'S',  // door: the answer to a query
  Refused = 'R',  // door: this connection is not served (the text says why)
};

// A frame: the kind, the cursor (row, column, shown), the bells rung so far (modulo 256),
// then the 25 x 80 cells as character and attribute.
inline constexpr size_t kFrameBytes = 5 + 2 * kConsoleRows * kConsoleCols;
// The longest message a watcher may send; anything longer is not a watcher.
inline constexpr size_t kLongestWatcherMessage = 3;

// What a door tells `--who` about its call.
struct NodeSummary {
  int node = 0;
  std::string caller;
  int minutesOn = 0;
  int minutesLeft = 0;
  std::string activity;
};

// A frame of `console`: its cells, its cursor and the bells it has rung.
std::string encodeFrame(const Console& console);
// Puts a frame's cells and cursor into `console` and rings the bells it rang since
// `bellsSeen`, which it updates; false for anything that is not a whole frame.
bool applyFrame(std::string_view message, Console& console, uint8_t& bellsSeen);

// A key message for one key: one character, or NUL and a scan code.
std::string encodeKey(std::string_view key);
// The key a watcher's message carries; nullopt when the message is not one well-formed key.
std::optional<std::string> decodeKey(std::string_view message);

std::string encodeSummary(const NodeSummary& summary);
std::optional<NodeSummary> decodeSummary(std::string_view message);

std::string encodeRefusal(std::string_view reason);

}  // namespace door::watch
