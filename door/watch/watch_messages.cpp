// The node socket's messages: frames, keys, summaries and refusals, built and checked.
#include "door/watch/watch_messages.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace door::watch {

namespace {

constexpr char kFieldSeparator = '\t';
// Counted in bytes. A refusal may be twice as long, 160 bytes.
constexpr size_t kLongestField = 80;

// Rings at most this many bells for one frame, as the local renderer does.
constexpr int kMostBellsAtOnce = 3;

// Tabs become spaces because a tab inside a caller's name would add a sixth field, and
// decodeSummary would reject the whole summary.
std::string cleanField(std::string_view text) {
  std::string out(text.substr(0, kLongestField));
  std::replace(out.begin(), out.end(), kFieldSeparator, ' ');
  return out;
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12" gives 12 and "-3" gives -3, but "", "12x" and a value
  // too large for int give nullopt.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// The byte order here must match the offsets in applyFrame: five bytes of header, then cell i at 5
// + 2i and 6 + 2i.
std::string encodeFrame(const Console& console) {
  std::string out;
  out.reserve(kFrameBytes);
  out += static_cast<char>(Kind::Frame);
  out += static_cast<char>(console.row());
  out += static_cast<char>(console.col());
  out += static_cast<char>(console.cursorVisible() ? 1 : 0);
  out += static_cast<char>(console.bells() & 0xFF);
  for (const Cell& cell : console.cells()) {
    out += static_cast<char>(cell.ch);
    out += static_cast<char>(cell.attr);
  }
  return out;
}

bool applyFrame(std::string_view message, Console& console, uint8_t& bellsSeen) {
  // The exact size is checked first, which makes every later index valid and keeps message[0] from
  // being read in an empty message.
  if (message.size() != kFrameBytes || message[0] != static_cast<char>(Kind::Frame)) return false;
  // Through uint8_t first, since a plain char may be signed and a large byte would turn negative.
  const int row = static_cast<uint8_t>(message[1]);
  const int col = static_cast<uint8_t>(message[2]);
  // Checked before the console is changed, so a rejected frame leaves it as it was.
  if (row < 1 || row > kConsoleRows || col < 1 || col > kConsoleCols) return false;
  ScreenCells cells;
  for (size_t i = 0; i < cells.size(); ++i)
    cells[i] = {static_cast<uint8_t>(message[5 + 2 * i]), static_cast<uint8_t>(message[6 + 2 * i])};
  console.restore(cells);
  console.setFullScreen(true);
  const auto bells = static_cast<uint8_t>(message[4]);
  // The cast back to uint8_t lets the count wrap: from 254 seen to 1 now is 3 bells. A jump from
  // 10 to 50 is 40, cut to 3.
  const int rung = std::min<int>(static_cast<uint8_t>(bells - bellsSeen), kMostBellsAtOnce);
  for (int i = 0; i < rung; ++i) console.write("\a");
  // Takes the door's full count, not the number rung, so bells over the limit are not made up on
  // later frames.
  bellsSeen = bells;
  console.moveTo(row, col);
  console.setCursorVisible(message[3] != 0);
  return true;
}

std::string encodeKey(std::string_view key) {
  // With the kind byte this makes at most three bytes, kLongestWatcherMessage, beyond which the
  // door drops the connection.
  return static_cast<char>(Kind::Key) + std::string(key.substr(0, 2));
}

std::optional<std::string> decodeKey(std::string_view message) {
  if (message.empty() || message[0] != static_cast<char>(Kind::Key)) return std::nullopt;
  const std::string_view key = message.substr(1);
  // A lone NUL is half of a two-byte key and is refused; two bytes pass only when the first is NUL
  // and the second is not.
  if (key.size() == 1 && key[0] != '\0') return std::string(key);
  if (key.size() == 2 && key[0] == '\0' && key[1] != '\0') return std::string(key);
  return std::nullopt;
}

std::string encodeSummary(const NodeSummary& s) {
  std::string out(1, static_cast<char>(Kind::Summary));
  for (const std::string& field :
       {std::to_string(s.node), cleanField(s.caller), std::to_string(s.minutesOn),
        std::to_string(s.minutesLeft), cleanField(s.activity)}) {
    // Only the kind byte is there before the first field, so no tab precedes it: S3, tab, Ann,
    // tab, 12, tab, 48, tab, menu.
    if (out.size() > 1) out += kFieldSeparator;
    out += field;
  }
  return out;
}

std::optional<NodeSummary> decodeSummary(std::string_view message) {
  if (message.empty() || message[0] != static_cast<char>(Kind::Summary)) return std::nullopt;
  std::vector<std::string_view> fields;
  std::string_view rest = message.substr(1);
  for (;;) {
    const size_t tab = rest.find(kFieldSeparator);
    // With no tab left, `tab` is npos and substr takes all the rest. An empty activity still
    // counts as the fifth field.
    fields.push_back(rest.substr(0, tab));
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  if (fields.size() != 5) return std::nullopt;
  const auto node = number(fields[0]);
  const auto on = number(fields[2]);
  const auto left = number(fields[3]);
  if (!node || !on || !left) return std::nullopt;
  return NodeSummary{.node = *node,
                     .caller = std::string(fields[1]),
                     .minutesOn = *on,
                     .minutesLeft = *left,
                     .activity = std::string(fields[4])};
}

std::string encodeRefusal(std::string_view reason) {
  return static_cast<char>(Kind::Refused) + std::string(reason.substr(0, kLongestField * 2));
}

}  // namespace door::watch
