#!/usr/bin/python3
"""Writes the list of functions a typed key runs, in the order the door's link places them side
by side (tools/keystroke.order): a key that comes after a pause then finds fewer lines of code
out of the caches, and finds them in the order it runs them, so that each line fetched brings
the next ones with it.

The door runs under valgrind's lackey on the driver's pipes, is taken to the add command's
event-name field, and is typed letters and backspaces as the echo benchmark types them. Lackey
traces the start of every block of code run; the trace is cut where a wait returns (after each
call to poll), so each part is one key's work from the wake-up through the echo to the next
wait. The functions of the typing's parts in the middle are written out in the order they first
run, with the names as the linker knows them.

    keystroke_order.py [--driver DOORBENCH] [--keys N] [--out FILE] -- DOOR_COMMAND [ARGS...]

run.sh's node is used as the program directory (build/bench/doorbench-node: run run.sh once,
or make it as run.sh does). Regenerate the list after changing the path a key takes.
"""

import argparse
import bisect
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from calendar_run import substitute_env_placeholders  # noqa: E402
from echo_pair import reach, trip  # noqa: E402
from first_screen import load_driver  # noqa: E402


def functions_of(program):
    """The program's functions as (start, end, linker name), by address."""
    out = subprocess.run(["nm", "-n", "-S", program], capture_output=True, text=True,
                         check=True).stdout
    functions = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "tTwW":
            start, size = int(fields[0], 16), int(fields[1], 16)
            functions.append((start, start + max(size, 1), fields[3]))
    return functions


def wait_returns(program):
    """The addresses where the program goes on after a call to poll: each starts a part."""
    out = subprocess.run(["objdump", "-d", "--no-show-raw-insn", program], capture_output=True,
                         text=True, check=True).stdout
    returns = set()
    after_poll = False
    for line in out.splitlines():
        m = re.match(r"^\s+([0-9a-f]+):\s+(\S.*)$", line)
        if not m:
            continue
        if after_poll:
            returns.add(int(m.group(1), 16))
        after_poll = re.search(r"call\s.*<(__)?poll(@plt)?>", m.group(2)) is not None
    return returns


def parts_of(trace, returns):
    """The trace's blocks (their start addresses), cut where a wait returns."""
    parts = [[]]
    for line in open(trace, errors="replace"):
        if not line.startswith("SB "):
            continue
        address = int(line[3:], 16)
        if address in returns:
            parts.append([])
        parts[-1].append(address)
    return parts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.abspath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", default=os.environ.get(
        "DOORBENCH", os.path.join(top, "..", "shared", "bench", "doorbench.py")))
    ap.add_argument("--keys", type=int, default=40)
    ap.add_argument("--out", default=os.path.join(top, "tools", "keystroke.order"))
    ap.add_argument("--node", default=os.path.join(top, "build", "bench", "doorbench-node"))
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd[:1] == ["--"] else a.cmd
    if not cmd:
        cmd = [os.path.join(top, "build", "tidewell"), os.path.join(a.node, "TIDWEL.CFG")]
    driver = load_driver(a.driver)
    substitute_env_placeholders(driver)

    program = shutil.which(cmd[0]) or cmd[0]
    functions = functions_of(program)
    returns = wait_returns(program)
    if not returns:
        raise SystemExit("no call to poll found in " + program)
    scratch = tempfile.mkdtemp(prefix="keystroke-order-")
    trace = os.path.join(scratch, "trace")
    # Without chasing, every call starts a block of its own, so no function is missed.
    grind = ["valgrind", "--tool=lackey", "--trace-superblocks=yes", "--vex-guest-chase=no",
             "--log-file=" + trace]
    args = argparse.Namespace(
        transport="pipe", rows=24, cols=80, pty_cooked=False, workroot=tempfile.gettempdir(),
        dropfile="@" + os.path.join(here, "DOOR.SYS.tmpl"), dropfile_name="DOOR.SYS", node=1,
        user="Bench Caller", env=["TIDEWELL_LINE=stdio", "PCBDIR={dir}"], cwd=a.node,
        no_answer_cpr=False, keep=False)
    door = driver.DoorRun(args, grind + cmd, use_time=False, tag="keystroke-order")
    try:
        reach(door, [(None, "to Continue"), (b"\r", "Selection"), (b"A", "Event Name")])
        door.wait_quiet(300, 10.0)
        for i in range(a.keys):
            if trip(door, b"a" if i % 2 == 0 else b"\x08") is None:
                raise SystemExit("no echo under valgrind")
            time.sleep(0.02)
        door.wait_quiet(300, 10.0)
    finally:
        door.hangup_and_reap()
        shutil.rmtree(door.workdir, ignore_errors=True)

    parts = parts_of(trace, returns)
    shutil.rmtree(scratch, ignore_errors=True)
    starts = [f[0] for f in functions]

    def function_at(address):
        i = bisect.bisect_right(starts, address) - 1
        return functions[i][2] if i >= 0 and address < functions[i][1] else None

    # The parts that typed a key; the first few warm up and the last ones end the call.
    editing = {name for _, _, name in functions
               if "typeCharacter" in name or "backspaceField" in name}
    typed = [p for p in parts if any(function_at(a) in editing for a in p)][4:-2]
    if not typed:
        raise SystemExit("no typed key found in the trace")
    names = []
    seen = set()
    for part in typed:
        for address in part:
            name = function_at(address)
            if name and name not in seen:
                seen.add(name)
                names.append(name)
    with open(a.out, "w") as f:
        f.write("\n".join(names) + "\n")
    print("%d functions from %d parts written to %s" % (len(names), len(typed), a.out))


if __name__ == "__main__":
    main()
