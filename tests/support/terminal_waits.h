// What the waits of the caller's terminal stand-ins share: the monotonic clock they measure
// time-outs on, and whether a needle has been seen often enough in what the door sent.
#pragma once

#include <time.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

// Milliseconds of the host's monotonic clock.
inline int64_t nowMs() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// True when `needle` occurs at least `count` times in `text` (overlapping ones count).
inline bool seenTimes(const std::string& text, const std::string& needle, size_t count) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos && n < count;
       at = text.find(needle, at + 1))
    ++n;
  return n >= count;
}

}  // namespace testing_support
