// A small deterministic generator (xorshift64*) for the tests' random inputs, so a failure
// repeats run after run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testing_support {

struct Rng {
  uint64_t s;
  // A generator whose state is spread from a small seed (never the stuck state 0).
  static Rng seeded(uint64_t seed) {
    Rng r{seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull};
    if (r.s == 0) r.s = 1;
    return r;
  }
  uint32_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<uint32_t>((s * 2685821657736338717ull) >> 32);
  }
  size_t below(size_t n) { return n == 0 ? 0 : next() % n; }
};

}  // namespace testing_support
