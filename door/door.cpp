// The door context's defaults and the draw-then-wait helpers every waiting step uses.
#include "door/door.h"

#include <vector>

#include "serial/signals.h"

namespace door {

namespace {
// A line that is never open: what a local call talks to.
class ClosedLine : public serial::Line {
 public:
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
  bool writeBytes(std::string_view) override { return true; }
  bool inputWaiting() override { return false; }
};
}  // namespace

void useDefaults(Door& d) {
  static base::SystemClock systemClock;
  if (!d.clock) d.clock = &systemClock;
  if (!d.line) {
    d.ownedLine = std::make_unique<ClosedLine>();
    d.line = d.ownedLine.get();
  }
  if (!d.keyboard) {
    d.ownedKeyboard = std::make_unique<NullKeyboard>();
    d.keyboard = d.ownedKeyboard.get();
  }
  if (!d.renderer) {
    d.ownedRenderer = std::make_unique<NullRenderer>();
    d.renderer = d.ownedRenderer.get();
  }
}

void waitFor(Door& d, int64_t deadlineMs) {
  d.renderer->render(d.console);
  base::Waitable* sources[] = {d.line, d.keyboard, &serial::signalWaitable()};
  d.clock->waitFor(deadlineMs, sources);
}

void delaySeconds(Door& d, int seconds) {
  if (seconds <= 0) return;
  d.renderer->render(d.console);
  d.clock->delay(seconds);
}

base::LocalTime now(Door& d) { return d.clock->now(); }
int32_t secondOfDay(Door& d) { return base::secondOfDay(d.clock->now()); }
int16_t minuteOfDay(Door& d) { return base::minuteOfDay(d.clock->now()); }

}  // namespace door
