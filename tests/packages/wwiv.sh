#!/usr/bin/env bash
# The door under WWIV, built from a local clone of WWIV's source: builds WWIV's bbs, wwivd and
# wwivconfig with Debian's libraries, sets up a BBS in a network namespace of its own (wwivd's
# telnet port 2323 on loopback there), installs the door by the manual's recipe (the chain runs
# share/tidewell/packages/wwiv.sh), and drives telnet callers through it: a new user, the
# calendar's welcome, its list, an added event, a search, a ZModem download of the events list
# compared byte for byte, Q back to WWIV's menu; a second caller on another instance in the
# calendar at the same time; and the echo time of a key in exec modes DOOR32 (Socket) and Listen
# Socket Port.
#
#     tests/packages/wwiv.sh SRC          (or: make package-check PACKAGE=wwiv SRC=...)
#
# SRC is a clone of github:wwivbbs/wwiv (run with commit 56dfa2381a5710dc68b9a32281d0ef0593f74596)
# with its submodule deps/my_basic checked out (github:paladin-t/my_basic, commit
# c760befb1366f94e745d96e8941978d747848a66). WORK (default /tmp/tidewell-wwiv, short, since
# WWIV keeps 78 characters of a chain's command line) holds the build, the BBS and the logs.
# Needs root (unshare -n), cmake, ninja or make, unzip, python3, lrzsz, and Debian's libfmt-dev,
# libcereal-dev, rapidjson-dev, libcpp-httplib-dev, nlohmann-json3-dev, libncurses-dev and
# zlib1g-dev.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=${WORK:-/tmp/tidewell-wwiv}

if [ "${TIDEWELL_IN_NETNS:-}" != 1 ]; then
  src=${1:-}
  if [ -z "$src" ] || [ ! -f "$src/bbs/bbs.cpp" ]; then
    echo "wwiv.sh: give the path of a clone of github:wwivbbs/wwiv (run with commit" >&2
    echo "  56dfa2381a5710dc68b9a32281d0ef0593f74596)${src:+; \"$src\" is not one}" >&2
    exit 2
  fi
  src=$(cd "$src" && pwd)
  if [ ! -f "$src/deps/my_basic/core/my_basic.c" ]; then
    echo "wwiv.sh: $src/deps/my_basic is empty: check out WWIV's submodule there, a clone of" >&2
    echo "  github:paladin-t/my_basic at commit c760befb1366f94e745d96e8941978d747848a66" >&2
    exit 2
  fi
  missing=()
  for p in cmake unzip python3 lrzsz libfmt-dev libcereal-dev rapidjson-dev libcpp-httplib-dev \
    nlohmann-json3-dev libncurses-dev zlib1g-dev; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "wwiv.sh: missing Debian packages: apt-get install ${missing[*]}" >&2
    exit 2
  fi
  [ -x "$top/build/tidewell" ] || make -C "$top" all >/dev/null
  mkdir -p "$work"
  commit=$(git -C "$src" rev-parse HEAD 2>/dev/null || echo unknown)
  echo "== WWIV from $src at $commit"

  # Debian's cereal takes rapidjson from the system: WWIV's includes of cereal's copy are
  # pointed there. Debian's cpp-httplib is a compiled library.
  mkdir -p "$work/shim/cereal/external"
  ln -sfn /usr/include/rapidjson "$work/shim/cereal/external/rapidjson"
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$src" -B "$work/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE= -DWWIV_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="-I$work/shim" \
    -DCMAKE_CXX_STANDARD_LIBRARIES=-lcpp-httplib >"$work/cmake.log" 2>&1 ||
    { tail -20 "$work/cmake.log"; exit 1; }
  cmake --build "$work/build" -j "${JOBS:-6}" --target bbs wwivd wwivconfig >"$work/build.log" 2>&1 ||
    { grep -m5 -A5 "error" "$work/build.log"; exit 1; }
  export TIDEWELL_IN_NETNS=1 WWIV_SRC=$src
  exec unshare -n "$0" "$@"
fi

# --- inside the network namespace: loopback only ------------------------------------------
ip link set lo up
src=$WWIV_SRC
bbs=$work/bbs
door=$work/tidewell
rm -rf "$bbs" "$door" "$work/caller"
mkdir -p "$bbs" "$work/caller"

# The BBS: WWIV's install files and an initialized configuration.
(
  cd "$bbs"
  cp -r "$src/install/gfiles" gfiles
  cp -r "$src/install/data" data
  cp -r "$src/install/menus" menus
  cp -r "$src/install/scripts" scripts
  cp "$src"/install/inifiles/* .
  cp "$work/build/bbs/bbs" "$work/build/wwivd/wwivd" "$work/build/wwivconfig/wwivconfig" .
  ./wwivconfig --initialize >"$work/wwivconfig.log" 2>&1
)

# The door by the recipe: the program directory, with the wrapper copied into it (a chain line
# naming PREFIX/share/tidewell/packages/wwiv.sh is soon longer than WWIV keeps).
cp -r "$top/examples/bbs" "$door"
rm -f "$door/DOOR.SYS"
cp "$top/build/tidewell" "$door/tidewell"
[ -f "$top/build/tidewell-ics.so" ] && cp "$top/build/tidewell-ics.so" "$door/"
cp "$top/share/tidewell/packages/wwiv.sh" "$door/wwiv.sh"
# Line 1: the instance's temporary folder, where WWIV writes door.sys; item 3 at WWIV's new
# users' SL 10, so that they may add events.
{
  printf '%s\r\n' "$bbs/e/%NODE%/temp/DOOR.SYS" "Harbor Light BBS" Morgan Tidewater 0 0 10 NONE
  sed -n '9,$p' "$top/examples/bbs/TIDWEL.CFG" | tr -d '\r' | sed 's/$/\r/'
} >"$door/TIDWEL.CFG"
for n in 1 2 3 4 5 6 7 8; do printf 'LRZSZ\r\n' >"$door/DSZCFG.$n"; done
: >"$door/GOODBYE.NO"  # WWIV ignores the door's exit code
# The events list's header holds the bytes a ZModem path must carry untouched: 255 (telnet's
# IAC), CAN (ZModem's escape), XON and XOFF, and CR with bit 7 set.
printf 'Harbor Light BBS \377\030\021\023\215\220 coming events\r\n\r\n' >"$door/SCREENS/EVTHEAD.TXT"

wrapper=$door/wwiv.sh
socket_chain="$wrapper $door %N %H"
port_chain="$wrapper $door %N tcp:%Z"
for line in "$socket_chain" "$port_chain"; do
  if [ "${#line}" -gt 78 ]; then
    echo "wwiv.sh: the chain line \"$line\" is ${#line} characters; WWIV keeps 78: use a shorter WORK" >&2
    exit 2
  fi
done

python3 - "$bbs" "$socket_chain" "$port_chain" <<'EOF'
import json, sys
bbs, socket_chain, port_chain = sys.argv[1:4]
path = bbs + "/config.json"
c = json.load(open(path))
for item in c["config"]["newuser_config"]:
    c["config"]["newuser_config"][item] = "unused"  # a new user gives only a name
c["config"]["systemname"] = "Harbor Light BBS"
json.dump(c, open(path, "w"), indent=2)
path = bbs + "/data/wwivd.json"
d = json.load(open(path))
w = d["wwivd"]
w["telnet_port"] = 2323
w["ssh_port"] = -1
w["do_beginday_event"] = False
b = w["blocking"]
b.update(use_dns_rbl=False, max_concurrent_sessions=4, auto_blocklist=False,
         use_badip_txt=False, use_goodip_txt=False)
json.dump(d, open(path, "w"), indent=2)
def chain(name, line, mode):
    return {"filename": line, "description": name, "exec_mode": mode, "dir": "bbs",
            "ansi": True, "local_only": False, "multi_user": True, "acs": "", "regby": [],
            "usage": 0, "local_console_cp437": False, "pause": False}
json.dump({"version": 1, "chains": [chain("Tidewell Calendar", socket_chain, "none"),
                                     chain("Tidewell Calendar (port)", port_chain, "SOCK_PORT")]},
          open(bbs + "/data/chains.json", "w"), indent=2)
EOF

(cd "$bbs" && exec ./wwivd >"$work/wwivd.log" 2>&1) &
wwivd=$!
trap 'kill $wwivd 2>/dev/null; wait $wwivd 2>/dev/null || true' EXIT

status=0
python3 "$here/wwiv_callers.py" 127.0.0.1 2323 "$work" "$door" || status=$?
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'): WWIV $(git -C "$src" rev-parse --short=9 HEAD 2>/dev/null):" \
  "$([ $status = 0 ] && echo passed || echo FAILED)"
exit $status
