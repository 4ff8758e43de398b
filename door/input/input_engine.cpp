// The input engine: read input's waiting loop over the line and the local keyboard, and the
// limits of the call (keyboard silence, time left, carrier, the port refresh's silences).
#include "door/input/input_engine.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "door/console/caller_keys.h"
#include "door/console/key_decoder.h"
#include "door/error_trap.h"
#include "door/input/field_editor.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/status_rows.h"
#include "serial/signals.h"

namespace door {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kStatusRefreshSeconds = 30;

// The silences (seconds, both ends included) in which the port is refreshed.
struct Window {
  int32_t from;
  int32_t to;
};
constexpr Window kRefreshWindows[] = {{50, 55}, {110, 115}};

// State one read input keeps across its passes.
struct Passes {
  int32_t refreshedSecond = -1;  // a line that is only checked was checked in this second
};

// Seconds from `then` to `now`, both seconds of the day; a difference across midnight wraps.
int32_t secondsSince(int32_t now, int32_t then) {
  int32_t diff = now - then;
  if (diff < 0) diff += kSecondsPerDay;
  return diff;
}

bool inRefreshWindow(int32_t silence) {
  for (const Window& w : kRefreshWindows)
    if (silence >= w.from && silence <= w.to) return true;
  return false;
}

// Seconds from a silence to the next silence at which a refresh is due; 0 inside a window,
// nullopt after the last one.
std::optional<int32_t> secondsToRefresh(int32_t silence) {
  for (const Window& w : kRefreshWindows) {
    if (silence < w.from) return w.from - silence;
    if (silence <= w.to) return 0;
  }
  return std::nullopt;
}

// The keyboard time-out in force: one under a minute means the default five minutes.
int32_t effectiveKeyboardTimeout(const Door& d) {
  return d.st.keyboardTimeout < 60 ? 300 : d.st.keyboardTimeout;
}

// "Keyboard timeout after 4.0 minutes . . ." for 240 seconds.
std::string keyboardTimeoutText(int32_t seconds) {
  return "Keyboard timeout after " + std::to_string(seconds / 60) + "." +
         std::to_string(seconds % 60 * 100 / 60) + " minutes . . .";
}

[[noreturn]] void endForSilence(Door& d, int32_t keyboardTimeout) {
  newLines(d, 2);
  showText(d, keyboardTimeoutText(keyboardTimeout),
           {.fg = 12, .beep = true, .newLine = true, .centre = true});
  delaySeconds(d, 3);
  throw CallEnds{CallEnd::kLimitReached};
}

[[noreturn]] void endForTimeUp(Door& d) {
  newLines(d, 1);
  showText(d, "Sorry, but your time has expired!",
           {.fg = 12, .beep = true, .newLine = true, .centre = true});
  throw CallEnds{CallEnd::kLimitReached};
}

// Check limits for the pass whose second of the day is `second`.
void checkLimitsAt(Door& d, int32_t second, Passes& passes) {
  if (d.st.lastKeyTime < 1) d.st.lastKeyTime = second;
  const int32_t silence = secondsSince(second, d.st.lastKeyTime);
  // The rule is kept in the state, so the sysop's view and the next pass see the time-out in force.
  d.st.keyboardTimeout = static_cast<int16_t>(effectiveKeyboardTimeout(d));
  const int32_t keyboardTimeout = d.st.keyboardTimeout;
  if (silence > keyboardTimeout) endForSilence(d, keyboardTimeout);
  if (d.caller.timeLeft < 2) endForTimeUp(d);
  d.console.moveTo(d.st.cursorRow, d.st.cursorColumn);
  if (d.caller.localMode || !inRefreshWindow(silence)) return;
  if (!d.platform.line->reopenable()) {
    // Only a carrier check: once a second is enough.
    if (passes.refreshedSecond == second) return;
    passes.refreshedSecond = second;
  }
  refreshPort(d);
}

// The 30-second redraw of the status rows, once in each such second; true when it redrew.
bool refreshStatus(Door& d, int32_t second) {
  if (second % kStatusRefreshSeconds != 0) {
    d.st.statusRefreshSecond = -1;
    return false;
  }
  if (d.st.statusRefreshSecond == second) return false;
  d.st.statusRefreshSecond = second;
  redrawStatusRows(d);
  return true;
}

bool isPrintable(const Door& d, int code) {
  return code > 31 && code <= (d.st.highAsciiAllowed ? 255 : 127);
}

// The monotonic time of the next moment something is due in read input: the question's
// time-out, the keyboard time-out, the next 30-second mark of the clock (which includes every
// whole minute, when timeLeft can change), the next port refresh of a reopenable line, or a key
// that a source says becomes ready.
int64_t nextDeadline(Door& d, int32_t questionStart, int64_t timeout) {
  const int64_t monotonic = d.platform.clock->monotonicMs();
  const base::LocalTime t = now(d);
  const int32_t second = base::secondOfDay(t);

  int64_t ahead = kStatusRefreshSeconds - second % kStatusRefreshSeconds;
  if (timeout != 0) ahead = std::min(ahead, timeout + 1 - secondsSince(second, questionStart));
  const int32_t silence = secondsSince(second, d.st.lastKeyTime);
  ahead = std::min<int64_t>(ahead, effectiveKeyboardTimeout(d) + 1 - silence);
  if (!d.caller.localMode && d.platform.line->reopenable()) {
    if (auto refresh = secondsToRefresh(silence)) ahead = std::min<int64_t>(ahead, *refresh);
  }

  int64_t deadline = monotonic;
  if (ahead > 0) deadline = std::max(monotonic, monotonic + ahead * 1000 - t.millisecond);
  for (const base::Waitable* source :
       {static_cast<const base::Waitable*>(d.platform.line.get()),
        static_cast<const base::Waitable*>(d.platform.keyboard.get())}) {
    if (source == d.platform.line.get() && d.caller.localMode) continue;
    // Only a time still to come: a source that claims to be ready now was just read.
    if (auto ready = source->nextReadyMs(); ready && *ready > monotonic)
      deadline = std::min(deadline, *ready);
  }
  return deadline;
}

// Waits for a key or the deadline. A local call never reads the line, so it does not wait on
// it either: bytes left there would end every wait at once.
void waitForKeys(Door& d, int64_t deadlineMs) {
  if (!d.caller.localMode) {
    waitFor(d, deadlineMs);
    return;
  }
  drawConsole(d);
  base::Waitable* sources[] = {d.platform.keyboard.get(), &serial::signalWaitable(),
                               d.platform.watch.get()};
  d.platform.clock->waitFor(deadlineMs, sources);
}

}  // namespace

void readInputWith(Door& d, const InputOptions& o, SysopKeys sysopKeys) {
  trapErrors(
      d,
      [&] {
        d.st.location = kLocInput;
        releaseHeldOutput(d);  // the question follows what was held, never waits behind it
        d.st.inputText.clear();
        d.st.inputTimedOut = false;
        const int32_t questionStart = secondOfDay(d);
        d.st.lastKeyTime = questionStart;
        const int64_t limit = std::llabs(static_cast<int64_t>(o.timeoutSeconds));
        showText(d, o.prompt,
                 {.fg = o.promptFg,
                  .bg = o.promptBg,
                  .row = o.promptRow,
                  .column = o.promptColumn,
                  .markup = true});
        FieldEdit field = beginField(d, {.maxLength = o.maxLength,
                                         .autoEnter = o.autoEnter,
                                         .echo = o.echo,
                                         .echoFg = o.echoFg,
                                         .echoBg = o.echoBg,
                                         .fill = o.fill,
                                         .fillFg = o.fillFg});
        Passes passes;

        for (;;) {
          const int32_t second = secondOfDay(d);
          checkLimitsAt(d, second, passes);
          // A redraw may have changed timeLeft: the next pass checks it at once.
          bool again = refreshStatus(d, second);
          // While the carrier watch runs, the check for a waiting byte below reports a loss.
          if (!d.caller.localMode && !d.platform.line->watchingCarrier() &&
              d.platform.line->carrierLost())
            reportCarrierLoss(d);
          // A signal that ends the call ends a local one too, which has no line to report it.
          if (serial::hangupRequested()) reportCarrierLoss(d);
          // Back from a stop: the terminals were drawn on meanwhile.
          if (serial::takeContinued()) d.platform.renderer->invalidate();

          // After the caller's key the pass ends in the wait, which returns at once while more
          // is waiting: the echo goes out without another look at the line first.
          int callerCode = 0;
          if (!d.caller.localMode && callerByteWaiting(d)) {
            callerCode = callerKeyCode(d.st.callerKeys, d.platform.line->readChar(),
                                       d.platform.clock->monotonicMs());
            if (d.st.useFossil && callerCode == '*') callerCode = 0;
            if (o.cursorKeys && isCursorKey(callerCode)) {
              d.st.lastKeyTime = second;
              d.st.inputText = cursorKeyAnswer(callerCode);
              return;
            }
            callerCode = fieldKey(callerCode);
          }
          std::string sysop = d.platform.keyboard->poll();
          if (sysop.size() > 2) sysop.resize(2);
          const int sysopCode = keyCode(sysop);
          if (!sysop.empty()) again = true;

          if (callerCode == kKeyBackspace || sysopCode == kKeyBackspace) {
            backspaceField(d, field);
          } else if (callerCode == kKeyEnter || sysopCode == kKeyEnter) {
            finishField(d, field);
            return;
          } else if (isPrintable(d, sysopCode) || isPrintable(d, callerCode)) {
            const int typed = isPrintable(d, sysopCode) ? sysopCode : callerCode;
            d.st.lastKeyTime = second;
            if (typeCharacter(d, field, static_cast<char>(typed))) {
              finishField(d, field);
              return;
            }
          }

          if (!sysop.empty()) {
            d.st.lastKeyTime = second;
            sysopKeys(d, sysopCode);
            if (sysopCode == kKeyEscape && d.st.chatActive) {
              d.st.inputText = "\x1b";
              return;
            }
          }

          if (limit != 0 && secondsSince(second, questionStart) > limit) {
            d.st.inputText = "-1";
            d.st.inputTimedOut = true;
            return;
          }

          // Keys still waiting are taken without a wait; the console is drawn at the next one.
          if (!again) waitForKeys(d, nextDeadline(d, questionStart, limit));
        }
      },
      true);
}

void checkLimits(Door& d) {
  Passes passes;
  checkLimitsAt(d, secondOfDay(d), passes);
}

void flushInput(Door& d, int16_t which) {
  if (which != kFlushKeyboard) d.platform.line->purgeInput();
  if (which != kFlushLine) d.platform.keyboard->flush();
}

}  // namespace door
