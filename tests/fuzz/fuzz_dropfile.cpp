// libFuzzer entry for the drop-file readers and writers.
#include <cstddef>
#include <cstdint>

#include "tests/support/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::dropFile(data, size);
}
