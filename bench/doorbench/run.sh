#!/usr/bin/env bash
# Runs the door and the reference door through the door benchmark driver, interleaved, on a
# pseudo-terminal, pipes and a TCP socket: idle CPU and wake-ups, keystroke-to-echo latency,
# start-up time, peak memory (TRANSPORTS="pty socket pipe" chooses which); then the time from
# start-up to the first screen, on a pseudo-terminal and on a socket.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
driver=${DOORBENCH:-$top/../shared/bench/doorbench.py}
baseline_src=$(dirname "$driver")/baseline_door.c
out=${OUT:-$top/build/bench}
rounds=${ROUNDS:-2}
idle=${IDLE:-30}
transports=${TRANSPORTS:-pty socket pipe}
mkdir -p "$out"
make -C "$top" all >/dev/null
cc -O2 -o "$out/baseline_door" "$baseline_src"
for round in $(seq "$rounds"); do
  for transport in $transports; do
    # On a socket the door is told the inherited descriptor's number through its line setting.
    line=stdio
    [ "$transport" = socket ] && line='fd:{fd}'
    echo "== round $round, $transport: reference door"
    python3 "$driver" --transport "$transport" --dropfile door32 --idle "$idle" --echo-trips 200 \
      --ready 'Press a key' --echo-ready 'Type a line' -- "$out/baseline_door" -D '{dropfile}'
    echo "== round $round, $transport: tidewell"
    python3 "$driver" --transport "$transport" --dropfile "@$here/DOOR.SYS.tmpl" \
      --dropfile-name DOOR.SYS --idle "$idle" --ready 'line editor' --wake-key T \
      --echo-ready 'Type a line' --echo-trips 200 --echo-alt-bs --finish $'\rQ' \
      -- env "TIDEWELL_LINE=$line" "$top/build/tidewell" "$here/TIDWEL.CFG"
  done
done
echo "== start-up to first screen: tidewell on a copy of the sample directory (DOOR.SYS, DOOR32.SYS)"
python3 "$here/first_screen.py" --driver "$driver" --program-dir "$top/examples/bbs" \
  --dropfile "@$here/DOOR.SYS.tmpl" --dropfile-name DOOR.SYS -- "$top/build/tidewell" TIDWEL.CFG
for transport in pty socket; do
  python3 "$here/first_screen.py" --driver "$driver" --program-dir "$top/examples/bbs" \
    --transport "$transport" --dropfile door32 -- "$top/build/tidewell" "$here/TIDWEL32.CFG"
done
