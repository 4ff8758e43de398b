// The door context's defaults and the draw-then-wait helpers every waiting step uses.
#include "door/door.h"

#include <unistd.h>

#include <vector>

#include "serial/signals.h"

namespace door {

namespace {
// A line that is never open: what a local call talks to.
class ClosedLine : public serial::Line {
 public:
  // Reports the FOSSIL signature through status yet returns false, so the two results disagree on
  // purpose here: status alone does not tell that the line is open.
  bool open(int, int16_t& status, bool) override {
    status = serial::kFossilSignature;
    return false;
  }
  void close() override {}
  bool isOpen() const override { return false; }
  void purgeInput() override {}
  uint8_t readChar() override { return 0; }
  bool carrierLost() override { return false; }
  void setDtr(bool) override {}
  bool reopenable() const override { return false; }

 protected:
  // The bytes are dropped but true is returned, so output on a closed line does not look like a
  // failed write.
  bool writeBytes(std::string_view) override { return true; }
  bool inputWaiting() override { return false; }
};
}  // namespace

OpenedTerminal::~OpenedTerminal() {
  // Descriptor 0 is valid, so the test is for a negative value; -1 marks a terminal that was never
  // opened.
  if (fd >= 0) ::close(fd);
}

void useDefaults(Door& d) {
  // The clock comes first because the child runner below is built with a raw pointer to it.
  if (!d.platform.clock) d.platform.clock.own(std::make_unique<base::SystemClock>());
  if (!d.platform.line) d.platform.line.own(std::make_unique<ClosedLine>());
  if (!d.platform.keyboard) d.platform.keyboard.own(std::make_unique<NullKeyboard>());
  if (!d.platform.renderer) d.platform.renderer.own(std::make_unique<NullRenderer>());
  if (!d.platform.childRunner) {
    d.platform.childRunner.own(serial::makeHostChildRunner({.clock = d.platform.clock.get()}));
  }
}

void drawConsole(Door& d) {
  if (serial::takeResize()) d.platform.renderer->resized();
  d.platform.renderer->render(d.console);
}

void waitFor(Door& d, int64_t deadlineMs) {
  drawConsole(d);
  // The last entry is null while no watch socket is set.
  base::Waitable* sources[] = {d.platform.line.get(), d.platform.keyboard.get(),
                               &serial::signalWaitable(), d.platform.watch.get()};
  d.platform.clock->waitFor(deadlineMs, sources);
}

void waitForCaller(Door& d, int64_t deadlineMs) {
  drawConsole(d);
  // The watch socket is left out along with the keyboard, so neither is a source that can end this
  // wait.
  base::Waitable* sources[] = {d.platform.line.get(), &serial::signalWaitable()};
  d.platform.clock->waitFor(deadlineMs, sources);
}

void delaySeconds(Door& d, int seconds) {
  if (seconds <= 0) return;
  drawConsole(d);
  base::Clock& clock = *d.platform.clock;
  // The 64-bit factor comes first, so the product is not computed in int. For example, 2 seconds
  // at 50 percent give 2 * 1000 * 50 / 100 = 1000 ms; at 0 percent the loop is skipped, though the
  // console has been drawn.
  const int64_t deadline =
      clock.monotonicMs() + int64_t{seconds} * 1000 * d.settings.pausePercent / 100;
  while (clock.monotonicMs() < deadline) clock.waitFor(deadline, {});
}

base::LocalTime now(Door& d) {
  return d.platform.clock->now();
}
int32_t secondOfDay(Door& d) {
  return base::secondOfDay(d.platform.clock->now());
}
int16_t minuteOfDay(Door& d) {
  return base::minuteOfDay(d.platform.clock->now());
}

}  // namespace door
