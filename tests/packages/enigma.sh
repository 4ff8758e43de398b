#!/usr/bin/env bash
# The door under ENiGMA½, from a local clone of its source: a copy of the source with its npm
# modules installed from the npm registry, set up in a network namespace of its own (its telnet
# port 8888 on loopback there) from its own templates, the door installed by the manual's recipe
# in both io modes (the doors menu's TW: stdio, TWS: socket), and telnet callers driven through
# it: login, the calendar's welcome, an added event, its list, a search, Q back to ENiGMA's menu;
# then in each io mode a second caller on another node in the calendar at the same time, who
# downloads the events list by ZModem, compared byte for byte; and the echo time of a key.
#
#     tests/packages/enigma.sh SRC [BUFFERS]     (or: make package-check PACKAGE=enigma SRC=...)
#
# SRC is a clone of github:NuSkooler/enigma-bbs (run with commit
# 2d489bd100f01b1e6c198387751f83e022bce0c5). The npm registry serves telnet-socket only up to
# 0.2.4 (ENiGMA½ asks for ^0.2.6), which takes its `buffers` module from GitHub: BUFFERS (default
# SRC/../node-buffers) is a clone of github:NuSkooler/node-buffers (commit
# cd0855598f7048b02f0a51c90e22573973e9e2c2) given to npm in its place; fatfs-volume-driver is
# served only as 0.0.4. WORK (default /tmp/tidewell-enigma) holds the copy, the door and the logs.
# Needs root (unshare -n), node (20 or later) and npm, python3, lrzsz, g++ and make, and
# Debian's libvips-dev (for the module sharp).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=${WORK:-/tmp/tidewell-enigma}
port=8888

if [ "${TIDEWELL_IN_NETNS:-}" != 1 ]; then
  src=${1:-}
  if [ -z "$src" ] || [ ! -f "$src/core/abracadabra.js" ]; then
    echo "enigma.sh: give the path of a clone of github:NuSkooler/enigma-bbs (run with commit" >&2
    echo "  2d489bd100f01b1e6c198387751f83e022bce0c5)${src:+; \"$src\" is not one}" >&2
    exit 2
  fi
  src=$(cd "$src" && pwd)
  buffers=${2:-$src/../node-buffers}
  if [ ! -f "$buffers/index.js" ]; then
    echo "enigma.sh: no clone of github:NuSkooler/node-buffers at $buffers (commit" >&2
    echo "  cd0855598f7048b02f0a51c90e22573973e9e2c2): give its path as the second argument" >&2
    exit 2
  fi
  buffers=$(cd "$buffers" && pwd)
  missing=()
  for p in python3 lrzsz libvips-dev make g++; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  command -v npm >/dev/null || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "enigma.sh: missing: apt-get install ${missing[*]}" >&2
    exit 2
  fi
  [ -x "$top/build/tidewell" ] || make -C "$top" all >/dev/null
  commit=$(git -C "$src" rev-parse HEAD 2>/dev/null || echo unknown)
  echo "== ENiGMA½ from $src at $commit, on node $(node --version)"
  mkdir -p "$work"
  enigma=$work/enigma-bbs
  # The copy: the source as it is, its modules kept from an earlier run of the same source.
  mkdir -p "$enigma"
  tar -C "$src" --exclude=./node_modules --exclude=./.git --exclude=./config --exclude=./db \
    --exclude=./logs --exclude=./drop -cf - . | tar -C "$enigma" -xf -
  python3 - "$enigma/package.json" "$buffers" <<'EOF'
import json, sys
path, buffers = sys.argv[1:3]
p = json.load(open(path))
p["dependencies"]["telnet-socket"] = "0.2.4"
p["dependencies"]["fatfs-volume-driver"] = "0.0.4"
p["overrides"] = {"buffers": "file:" + buffers}
json.dump(p, open(path, "w"), indent=2)
EOF
  rm -f "$enigma/package-lock.json"
  if [ ! -f "$enigma/node_modules/.tidewell-installed" ] ||
    ! cmp -s "$enigma/package.json" "$enigma/node_modules/.tidewell-installed"; then
    echo "   npm install (the modules' own install scripts left out: they fetch prebuilt binaries)"
    (cd "$enigma" && npm install --no-audit --no-fund --ignore-scripts >"$work/npm.log" 2>&1) ||
      { tail -20 "$work/npm.log"; exit 1; }
    # The three native modules, built here against this node's headers (sharp on Debian's libvips).
    for m in better-sqlite3 node-pty sharp; do
      (cd "$enigma/node_modules/$m" &&
        node "$(dirname "$(command -v npm)")/../lib/node_modules/npm/node_modules/node-gyp/bin/node-gyp.js" \
          rebuild --release --nodedir=/usr >>"$work/native.log" 2>&1) || true
    done
    (cd "$enigma" && node -e "require('better-sqlite3'); require('node-pty'); require('sharp')") ||
      { echo "enigma.sh: a native module did not build: see $work/native.log" >&2; exit 1; }
    cp "$enigma/package.json" "$enigma/node_modules/.tidewell-installed"
  fi
  export TIDEWELL_IN_NETNS=1 ENIGMA_SRC=$src
  exec unshare -n "$0" "$@"
fi

# --- inside the network namespace: loopback only ------------------------------------------
ip link set lo up
enigma=$work/enigma-bbs
door=$work/tidewell
rm -rf "$door" "$work/caller" "$enigma/config" "$enigma/db" "$enigma/logs" "$enigma/drop"
mkdir -p "$work/caller" "$enigma/db" "$enigma/logs"

# The door by the recipe: one program directory, a configuration for each entry.
cp -r "$top/examples/bbs" "$door"
rm -f "$door/DOOR.SYS"
cp "$top/build/tidewell" "$door/tidewell"
[ -f "$top/build/tidewell-ics.so" ] && cp "$top/build/tidewell-ics.so" "$door/"
for cfg in TIDWEL.CFG:DOOR.SYS TIDWEL32.CFG:DOOR32.SYS; do
  {
    printf '%s\r\n' "$enigma/drop/node%NODE%/${cfg#*:}"
    sed -n '2,$p' "$top/examples/bbs/TIDWEL.CFG" | tr -d '\r' | sed 's/$/\r/'
  } >"$door/${cfg%%:*}"
done
# ENiGMA½ hands out the lowest node number free over all its connections: a DSZCFG for each.
for n in $(seq 1 16); do printf 'LRZSZ -e\r\n' >"$door/DSZCFG.$n"; done
: >"$door/GOODBYE.NO"  # ENiGMA½ does nothing with the door's exit code
printf 'Harbor Light BBS \377\030\021\023\215\220 coming events\r\n\r\n' >"$door/SCREENS/EVTHEAD.TXT"

(cd "$enigma" && node "$here/enigma_setup.js" "$enigma" "$door" "$port" >"$work/setup.log" 2>&1 &&
  node "$here/enigma_users.js" "$enigma" JaneDoe:Secret11 JohnRoe:Secret22 >>"$work/setup.log" 2>&1) ||
  { cat "$work/setup.log"; exit 1; }

(cd "$enigma" && exec node main.js >"$work/enigma.log" 2>&1) &
bbs=$!
trap 'kill $bbs 2>/dev/null; wait $bbs 2>/dev/null || true' EXIT

status=0
python3 "$here/enigma_callers.py" 127.0.0.1 "$port" "$work" "$door" || status=$?
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'): ENiGMA½ $(git -C "$ENIGMA_SRC" rev-parse --short=8 HEAD 2>/dev/null):" \
  "$([ $status = 0 ] && echo passed || echo FAILED)"
exit $status
