#!/usr/bin/env bash
# Runs the door and the reference door through the door benchmark driver, interleaved, on a
# pseudo-terminal, pipes and a TCP socket: idle CPU and wake-ups, keystroke-to-echo latency,
# start-up time, peak memory (TRANSPORTS="pty socket pipe" chooses which); then keystroke echo
# again with both doors running at once and the keys given in turn (ECHO_ROUNDS rounds, 6 unless
# told, since doors started afresh differ from round to round); then the time from start-up
# to the first screen, on a pseudo-terminal and on a socket; then the listing's first page at
# 500, 10 000 and 100 000 events beside a page-cache read of the events file (SIZES); then the
# proportional memory of 64 idle doors (DOORS) beside as many reference doors.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
driver=${DOORBENCH:-$top/../shared/bench/doorbench.py}
baseline_src=$(dirname "$driver")/baseline_door.c
out=${OUT:-$top/build/bench}
rounds=${ROUNDS:-2}
idle=${IDLE:-30}
transports=${TRANSPORTS:-pty socket pipe}
# WATCHED=1: a sysop's `tidewell --watch` is attached to the door's node while it is measured.
watcher=()
label=tidewell
if [ "${WATCHED:-0}" = 1 ]; then watcher=(--watcher "$top/build/tidewell"); label="tidewell, watched"; fi
mkdir -p "$out"
make -C "$top" all >/dev/null
# The calendar's program directory: the sample BBS's folders and screens without its special
# screen (one pause before the menu), and the benchmark's configuration, whose drop file is the
# one the driver writes in its own run folder (PCBDIR, given on the door's command line).
node="$out/doorbench-node"
rm -rf "$node"
cp -r "$top/examples/bbs" "$node"
rm -f "$node/DOOR.SYS" "$node"/SCREENS/SPECIAL.*
cp "$here/TIDWEL.CFG" "$node/TIDWEL.CFG"
cc -O2 -o "$out/baseline_door" "$baseline_src"
for round in $(seq "$rounds"); do
  for transport in $transports; do
    # On a socket the door is told the inherited descriptor's number through its line setting.
    line=stdio
    [ "$transport" = socket ] && line='fd:{fd}'
    echo "== round $round, $transport: reference door"
    python3 "$driver" --transport "$transport" --dropfile door32 --idle "$idle" --echo-trips 200 \
      --ready 'Press a key' --echo-ready 'Type a line' -- "$out/baseline_door" -D '{dropfile}'
    echo "== round $round, $transport: $label"
    # Past the welcome's pause, idle at the menu; then A opens the add command, whose event-name
    # field takes the echo trips; /Q abandons the event and Q leaves the menu.
    python3 "$here/calendar_run.py" "${watcher[@]}" --transport "$transport" --dropfile "@$here/DOOR.SYS.tmpl" \
      --dropfile-name DOOR.SYS --cwd "$node" --idle "$idle" --ready 'to Continue' \
      --wake-key A --echo-ready 'Event Name' --echo-trips 200 --echo-alt-bs \
      --finish $'/Q\rQ' --env "TIDEWELL_LINE=$line" --env "PCBDIR={dir}" \
      -- "$top/build/tidewell" "$node/TIDWEL.CFG"
  done
done
echo "== keystroke echo, paired: the reference door and $label at once, keys to each in turn"
for transport in $transports; do
  line=stdio
  [ "$transport" = socket ] && line='fd:{fd}'
  python3 "$here/echo_pair.py" --driver "$driver" --transport "$transport" --trips 400 \
    --rounds "${ECHO_ROUNDS:-6}" --reference "$out/baseline_door" --cwd "$node" \
    --env "TIDEWELL_LINE=$line" --env "PCBDIR={dir}" -- "$top/build/tidewell" "$node/TIDWEL.CFG"
done
echo "== start-up to first screen: tidewell on a copy of the sample directory (DOOR.SYS, DOOR32.SYS)"
python3 "$here/first_screen.py" --driver "$driver" --program-dir "$top/examples/bbs" \
  --dropfile "@$here/DOOR.SYS.tmpl" --dropfile-name DOOR.SYS -- "$top/build/tidewell" TIDWEL.CFG
for transport in pty socket; do
  python3 "$here/first_screen.py" --driver "$driver" --program-dir "$top/examples/bbs" \
    --transport "$transport" --dropfile door32 -- "$top/build/tidewell" "$here/TIDWEL32.CFG"
done
echo "== the listing's first page beside a page-cache read of the events file"
python3 "$here/first_page.py" --driver "$driver" --sizes "${SIZES:-500,10000,100000}" \
  --node-template "$node" -- env TIDEWELL_LINE=stdio "PCBDIR={dir}" "$top/build/tidewell" TIDWEL.CFG
echo "== ${DOORS:-64} idle doors at once: PSS each"
python3 "$here/idle_doors.py" --driver "$driver" --doors "${DOORS:-64}" --ready 'Press a key' \
  -- "$out/baseline_door" -D '{dropfile}'
python3 "$here/idle_doors.py" --driver "$driver" --doors "${DOORS:-64}" --dropfile "@$here/DOOR.SYS.tmpl" \
  --dropfile-name DOOR.SYS --cwd "$node" --menu Selection \
  -- env TIDEWELL_LINE=stdio "PCBDIR={dir}" "$top/build/tidewell" TIDWEL.CFG
