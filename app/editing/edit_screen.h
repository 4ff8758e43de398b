// The edit screen: an event as seven numbered lines on the caller's rows 3 to 9, its description
// wrapped on rows 10 to 14, and each changed value shown in its line from column 17.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/events/event_record.h"
#include "door/door.h"

namespace app::editing {

// The column where the lines' values start.
inline constexpr int16_t kValueColumn = 17;

// Clears rows 3 to 21 and draws the event's seven lines in white and its description below.
void showEditScreen(door::Door& d, const events::EventRecord& r);

// The description wrapped at 75 characters on rows 10 to 14 from column 4, markup off, down to
// the first empty line.
void showDescriptionLines(door::Door& d, std::string_view description, int16_t fg);

// A new value on its line (3 to 9) from column 17, in yellow and as it is, over what stood there.
void showNewValue(door::Door& d, int16_t row, std::string_view text);

}  // namespace app::editing
