// The name of a new event's ad file: eight random capital letters, free in the ads directory.
#pragma once

#include <random>
#include <string>

#include "app/events/events_file.h"

namespace app::adding {

// Eight letters A to Z drawn from `random`, drawn again while the ads directory holds a
// non-empty file of that name (an empty one is removed by the presence test and reused).
std::string chooseAdFileName(const events::EventsPaths& paths, std::mt19937& random);

}  // namespace app::adding
