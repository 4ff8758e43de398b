// libFuzzer entry for the output engine's markup translation.
#include <cstddef>
#include <cstdint>

#include "tests/support/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::markup(data, size);
}
