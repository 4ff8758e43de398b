// The pack after kills: the blinking notice on a cleared screen, then the crash-safe rewrite.
#include "app/killing/pack_events_file.h"

#include "app/events/events_file.h"
#include "door/output/output.h"

namespace app::killing {

void packEventsFile(CalendarCall& call, Packer packer) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  if (packer == Packer::killCommand)
    door::showText(d, "Scanning database for deleted records!",
                   {.fg = 12, .blink = true, .row = 3, .centre = true});
  else
    door::showText(d, "Scanning Database for Deleted Records%!",
                   {.fg = 12, .blink = true, .row = 5, .centre = true});
  if (!events::eventsFilePresent(call.paths)) return;
  const std::vector<events::DroppedRecord> dropped = events::packEvents(call.paths);
  if (packer == Packer::killCommand && !dropped.empty()) call.eventsChanged = true;
}

}  // namespace app::killing
