#!/usr/bin/python3
"""Writes the list of functions a typed key runs, in the order the door's link places them side
by side (tools/keystroke.order): a key that comes after a pause then finds fewer lines of code
and data out of the caches, and finds the code in the order it runs it, so that each line
fetched brings the next ones with it.

The door runs under valgrind's lackey on the driver's pipes, is taken to the add command's
event-name field, and is typed letters and backspaces as the echo benchmark types them. Lackey
traces every instruction and every access to memory; the trace is cut where a wait returns
(after each call to poll), so each part is one key's work from the wake-up through the echo to
the next wait. The functions of the typing's parts in the middle are written out in the order
they first run, then the program's objects those parts use (vtables, flags, tables) in the order
first used, with the names as the linker knows them.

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


class Symbols:
    """A program's symbols of some kinds (nm's letters), to find the one holding an address."""

    def __init__(self, program, kinds):
        out = subprocess.run(["nm", "-n", "-S", program], capture_output=True, text=True,
                             check=True).stdout
        self.symbols = []
        for line in out.splitlines():
            fields = line.split()
            if len(fields) == 4 and fields[2] in kinds:
                start, size = int(fields[0], 16), int(fields[1], 16)
                self.symbols.append((start, start + max(size, 1), fields[3]))
        self.starts = [start for start, _, _ in self.symbols]

    def at(self, address):
        i = bisect.bisect_right(self.starts, address) - 1
        return self.symbols[i][2] if i >= 0 and address < self.symbols[i][1] else None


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
    """The trace's accesses as (fetched code, address), cut where a wait returns."""
    parts = [[]]
    for line in open(trace, errors="replace"):
        kind = line[:2].strip()
        if kind not in ("I", "L", "S", "M"):
            continue
        address = int(line[3:].split(",")[0], 16)
        if kind == "I" and address in returns:
            parts.append([])
        parts[-1].append((kind == "I", address))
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
    functions = Symbols(program, "tTwW")
    objects = Symbols(program, "dDbBrRvV")
    returns = wait_returns(program)
    if not returns:
        raise SystemExit("no call to poll found in " + program)
    scratch = tempfile.mkdtemp(prefix="keystroke-order-")
    trace = os.path.join(scratch, "trace")
    grind = ["valgrind", "--tool=lackey", "--trace-mem=yes", "--log-file=" + trace]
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
    # The parts that typed a key; the first few warm up and the last ones end the call. The
    # letters' parts come first, so that a letter's path is laid out whole before a backspace's.
    def typing(part, what):
        return any(code and what in (functions.at(a) or "") for code, a in part)

    typed = [p for p in parts if typing(p, "typeCharacter") or typing(p, "backspaceField")][4:-2]
    typed.sort(key=lambda p: not typing(p, "typeCharacter"))
    if not typed:
        raise SystemExit("no typed key found in the trace")
    # The functions, then the objects they read and write (vtables, flags, tables): lld keeps
    # each kind in its own part of the program and orders each by the list.
    names = {True: [], False: []}
    seen = set()
    for part in typed:
        for code, address in part:
            name = (functions if code else objects).at(address)
            if name and name not in seen:
                seen.add(name)
                names[code].append(name)
    with open(a.out, "w") as f:
        f.write("\n".join(names[True] + names[False]) + "\n")
    print("%d functions and %d objects from %d parts written to %s" % (
        len(names[True]), len(names[False]), len(typed), a.out))


if __name__ == "__main__":
    main()
