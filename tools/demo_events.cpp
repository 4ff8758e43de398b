// Writes the sample events into a copy of the demonstration BBS directory, dated from today:
//   tidewell-demo-events DIRECTORY
#include <cstdio>

#include "app/demo/sample_events.h"
#include "base/clock.h"
#include "base/error.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tidewell-demo-events DIRECTORY\n");
    return 2;
  }
  try {
    base::SystemClock clock;
    app::demo::writeSampleEvents(app::events::eventsPaths(argv[1]), base::todaySerial(clock.now()));
  } catch (const base::DoorError& e) {
    std::fprintf(stderr, "tidewell-demo-events: %s\n", e.what());
    return 1;
  }
  return 0;
}
