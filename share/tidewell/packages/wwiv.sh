#!/bin/sh
# Tidewell Calendar as a WWIV chain: the door's command line mapped from WWIV's parameters.
#
# WWIV's ChainEdit keeps 78 characters of a chain's command line and starts the chain in the
# BBS's folder or the instance's temporary folder, so the chain runs this script, which changes to
# the door's program directory and starts the door there:
#
#     wwiv.sh DOORDIR %N %H        exec mode "DOOR32 (Socket)": the caller's socket, telnet on it
#     wwiv.sh DOORDIR %N tcp:%Z    exec mode "Listen Socket Port": the door connects to WWIV's
#                                  port on 127.0.0.1; WWIV keeps the telnet
#     wwiv.sh DOORDIR %N stdio     exec mode "STDIO": standard input and output (no transfers)
#
# DOORDIR is the program directory (TIDWEL.CFG, SCREENS, USERS, AFILES). %N, the instance, is the
# node (--node). A fourth argument, %R (DOOR.SYS's path, which WWIV writes in lower case), makes
# PCBDIR its folder, for a TIDWEL.CFG whose line 1 is %PCBDIR%/DOOR.SYS.
#
# The door is TIDEWELL_PROGRAM when set, else DOORDIR/tidewell, else the tidewell installed beside
# this script (PREFIX/bin for PREFIX/share/tidewell/packages), else tidewell on PATH. The script
# ends in the door, so WWIV's hang-up and the door's exit code reach each other directly.

fail() {
  echo "wwiv.sh: $*" >&2
  echo "usage: wwiv.sh DOORDIR NODE HANDLE|tcp:PORT|stdio [DOOR.SYS]" >&2
  exit 2
}

[ $# -ge 3 ] && [ $# -le 4 ] || fail "three or four arguments expected, $# given"
dir=$1
node=$2
how=$3
case $node in
  '' | *[!0-9]*) fail "the node (WWIV's %N) is not a number: \"$node\"" ;;
esac
case $how in
  stdio)
    line=stdio
    telnet=0
    ;;
  tcp:*)
    port=${how#tcp:}
    case $port in
      '' | *[!0-9]*) fail "the port (WWIV's %Z) is not a number: \"$port\"" ;;
    esac
    line=tcp:127.0.0.1:$port
    telnet=0
    ;;
  '' | *[!0-9]*) fail "the socket (WWIV's %H) is not a number: \"$how\"" ;;
  *)
    line=fd:$how
    telnet=1
    ;;
esac
cd "$dir" 2>/dev/null || fail "no program directory \"$dir\""
if [ $# -eq 4 ]; then
  PCBDIR=$(dirname -- "$4")
  export PCBDIR
fi

program=${TIDEWELL_PROGRAM:-}
if [ -z "$program" ]; then
  beside=$(dirname -- "$0")/../../../bin/tidewell
  if [ -x ./tidewell ]; then
    program=./tidewell
  elif [ -x "$beside" ]; then
    program=$beside
  else
    program=tidewell
  fi
fi

TIDEWELL_TELNET=$telnet
export TIDEWELL_TELNET
exec "$program" TIDWEL.CFG --node "$node" --line "$line"
