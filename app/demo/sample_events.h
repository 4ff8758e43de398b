// The sample events of the demonstration BBS, dated from the day they are written so the daily
// maintenance never empties the demonstration.
#pragma once

#include <vector>

#include "app/events/event_record.h"
#include "app/events/events_file.h"

namespace app::demo {

// A handful of events, all starting after `today` (a date serial without time).
std::vector<events::EventRecord> sampleEvents(double today);

// Replaces the events file with the sample events and writes the ad of the one that has one
// into the ads directory.
void writeSampleEvents(const events::EventsPaths& paths, double today);

}  // namespace app::demo
