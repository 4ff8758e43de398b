// libFuzzer entry for the console's ANSI interpreter.
#include <cstddef>
#include <cstdint>

#include "tests/support/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::console(data, size);
}
