// The caller's character set: the probe, and the caller's line made to speak UTF-8.
#include "door/line/caller_charset.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/convert.h"
#include "base/error.h"
#include "door/error_trap.h"
#include "door/line/caller_line.h"
#include "serial/charset/utf8_line.h"

namespace door {

namespace {

constexpr int kAttempts = 2;
constexpr int64_t kAttemptMs = 2000;
constexpr int kLastProbeColumn = 78;  // the probe takes two columns in a CP437 terminal
constexpr std::string_view kProbeCharacter = "\xC3\xA9";  // e acute: one column in UTF-8
constexpr int kMaxAnswerNumber = 9999;

enum class Forced { none, cp437, utf8 };

Forced forcedCharset(const std::string& setting) {
  const std::string s = base::toLower(setting);
  if (s.empty() || s == "auto") return Forced::none;
  if (s == "cp437") return Forced::cp437;
  if (s == "utf8" || s == "utf-8") return Forced::utf8;
  throw base::DoorError(base::kIllegalFunctionCall, "TIDEWELL_CHARSET \"" + setting.substr(0, 80) +
                                                        "\" is none of auto, cp437 or utf8");
}

std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A cursor-position answer (ESC [ row ; column R) read byte by byte; bytes before its ESC are
// passed over.
struct PositionAnswer {
  int state = 0;  // 0 waiting for ESC, 1 for "[", 2 row digits, 3 column digits
  int row = 0;
  int column = 0;
  // True once the answer is complete.
  bool take(char c) {
    if (c == '\x1b') {
      *this = {.state = 1};
      return false;
    }
    if (state == 1) {
      state = c == '[' ? 2 : 0;
    } else if (state == 2 || state == 3) {
      int& n = state == 2 ? row : column;
      if (c >= '0' && c <= '9') {
        n = std::min(n * 10 + (c - '0'), kMaxAnswerNumber);
      } else if (c == ';' && state == 2) {
        state = 3;
      } else {
        const bool done = c == 'R' && state == 3;
        state = 0;
        return done;
      }
    }
    return false;
  }
};

// The column of the caller's answer to a position query, once it has arrived; nothing when
// the deadline passes first.
std::optional<int> awaitAnswerColumn(Door& d, int64_t deadlineMs) {
  PositionAnswer answer;
  for (;;) {
    while (callerByteWaiting(d))
      if (answer.take(static_cast<char>(d.platform.line->readChar()))) return answer.column;
    if (d.platform.clock->monotonicMs() >= deadlineMs) return std::nullopt;
    waitFor(d, deadlineMs);
  }
}

}  // namespace

void detectCharset(Door& d) {
  trapErrors(d, [&] {
    d.st.location = kLocShowText;
    const Forced forced = forcedCharset(d.settings.charset);
    if (d.caller.localMode) return;
    if (forced != Forced::none) {
      speakUtf8ToCaller(d, forced == Forced::utf8);
      return;
    }
    if (!d.caller.ansi) return;
    const int row = d.st.cursorRow;
    const int column = std::min<int>(d.st.cursorColumn, kLastProbeColumn);
    const std::string probe = cursorTo(row, column) + std::string(kProbeCharacter) + "\x1b[6n" +
                              cursorTo(row, column) + "  " +
                              cursorTo(d.st.cursorRow, d.st.cursorColumn);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      d.platform.line->purgeInput();
      sendToCaller(d, probe);
      const std::optional<int> answered =
          awaitAnswerColumn(d, d.platform.clock->monotonicMs() + kAttemptMs);
      if (answered) {
        speakUtf8ToCaller(d, *answered - column == 1);
        d.platform.line->purgeInput();
        return;
      }
    }
  });
}

void speakUtf8ToCaller(Door& d, bool utf8) {
  if (!utf8 || serial::speaksUtf8(*d.platform.line)) return;
  serial::Line& line = *d.platform.line;
  std::unique_ptr<serial::Line> owned = d.platform.line.release();
  std::unique_ptr<serial::Line> speaking =
      owned ? serial::speakUtf8(std::move(owned)) : serial::speakUtf8Over(line);
  // The carrier watch goes on on the line the door now talks through.
  if (line.watchingCarrier()) {
    line.stopWatchingCarrier();
    speaking->watchCarrier();
  }
  d.platform.line.own(std::move(speaking));
}

}  // namespace door
