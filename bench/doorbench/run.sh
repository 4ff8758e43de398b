#!/usr/bin/env bash
# Runs the door and the reference door through the door benchmark driver, interleaved, on a
# pseudo-terminal: idle CPU and wake-ups, keystroke-to-echo latency, start-up time, peak memory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
driver=${DOORBENCH:-$top/../shared/bench/doorbench.py}
baseline_src=$(dirname "$driver")/baseline_door.c
out=${OUT:-$top/build/bench}
rounds=${ROUNDS:-2}
idle=${IDLE:-30}
mkdir -p "$out"
make -C "$top" all >/dev/null
cc -O2 -o "$out/baseline_door" "$baseline_src"
for round in $(seq "$rounds"); do
  echo "== round $round: reference door"
  python3 "$driver" --transport pty --dropfile door32 --idle "$idle" --echo-trips 200 \
    --ready 'Press a key' --echo-ready 'Type a line' -- "$out/baseline_door" -D '{dropfile}'
  echo "== round $round: tidewell"
  python3 "$driver" --transport pty --dropfile "@$here/DOOR.SYS.tmpl" --dropfile-name DOOR.SYS \
    --idle "$idle" --ready 'line editor' --wake-key T --echo-ready 'Type a line' \
    --echo-trips 200 --echo-alt-bs --finish $'\rQ' -- "$top/build/tidewell" "$here/TIDWEL.CFG"
done
