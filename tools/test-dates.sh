#!/usr/bin/env bash
# Runs the built test suite again with the whole machine's clock moved by libfaketime to the
# moments where a calendar goes wrong: the first seconds of a year, the early January days whose
# "coming year" is more than a year away, mid-year, the last seconds of a year and a leap day.
# Usage: tools/test-dates.sh BUILD_DIR [JOBS]
set -euo pipefail
build=${1:?usage: tools/test-dates.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
command -v faketime >/dev/null || { echo "test-dates needs faketime (Debian package faketime)" >&2; exit 1; }

year=$(date +%Y)
next=$((year + 1))
leap=$next
until (( (leap % 4 == 0 && leap % 100 != 0) || leap % 400 == 0 )); do leap=$((leap + 1)); done
moments=(
  "$next-01-01 00:00:30"
  "$next-01-04 09:00:00"
  "$next-01-26 18:00:00"
  "$year-06-30 12:00:00"
  "$year-12-31 23:59:30"
  "$leap-02-29 12:00:00"
)

cd "$build"
failed=()
for moment in "${moments[@]}"; do
  echo "== the suite at $moment"
  # NO_FAKE_STAT: libfaketime would share a lock between processes, which a test that kills
  # its children at any moment leaves held. FAKETIME_DONT_RESET: the clock runs on from the
  # moment in every process rather than starting anew in each.
  if ! NO_FAKE_STAT=1 FAKETIME_DONT_RESET=1 ASAN_OPTIONS=verify_asan_link_order=0 \
      faketime "$moment" ctest -j "$jobs" --output-on-failure; then
    failed+=("$moment")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  printf 'the suite failed at: %s\n' "${failed[@]}" >&2
  exit 1
fi
