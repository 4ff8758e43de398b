#!/usr/bin/python3
"""Writes the list of functions a typed key runs, in the order the door's link places them side
by side (tools/keystroke.order): a key that comes after a pause then finds fewer lines of code
out of the caches.

The door runs under callgrind on the driver's pipes, is taken to the add command's event-name
field, and is typed letters and backspaces as the echo benchmark types them. Callgrind cuts its
profile at each write and after each poll, so each part is one key's work from the wake-up to
the echo, or from the echo to the next wait; the functions of the parts in the middle of the
typing are written out, most run first, with the names as the linker knows them.

    keystroke_order.py [--driver DOORBENCH] [--keys N] [--out FILE] -- DOOR_COMMAND [ARGS...]

run.sh's node is used as the program directory (build/bench/doorbench-node: run run.sh once,
or make it as run.sh does). Regenerate the list after changing the path a key takes.
"""

import argparse
import collections
import glob
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from calendar_run import substitute_env_placeholders  # noqa: E402
from echo_pair import reach, trip  # noqa: E402
from first_screen import load_driver  # noqa: E402


def functions_of(profile):
    """The functions a callgrind part ran, with their instruction counts."""
    names = {}
    counts = collections.Counter()
    current = None
    after_call = False
    for line in open(profile, errors="replace"):
        if line.startswith("calls="):
            after_call = True  # the next line is the callee's cost, not this function's
            continue
        if after_call:
            after_call = False
            continue
        m = re.match(r"(c?)fn=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if m:
            # A name is given once, where its number first appears (called or calling).
            if m.group(3):
                names[m.group(2)] = m.group(3)
            if not m.group(1):
                current = names.get(m.group(2))
            continue
        if current and re.match(r"^(\*|[+-]?\d+) \d+$", line):
            counts[current] += int(line.split()[1])
    return counts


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

    parts = tempfile.mkdtemp(prefix="keystroke-order-")
    grind = ["valgrind", "--tool=callgrind", "--demangle=no", "--dump-before=write",
             "--dump-after=poll", "--callgrind-out-file=" + os.path.join(parts, "cg.%p")]
    args = argparse.Namespace(
        transport="pipe", rows=24, cols=80, pty_cooked=False, workroot=tempfile.gettempdir(),
        dropfile="@" + os.path.join(here, "DOOR.SYS.tmpl"), dropfile_name="DOOR.SYS", node=1,
        user="Bench Caller", env=["TIDEWELL_LINE=stdio", "PCBDIR={dir}"], cwd=a.node,
        no_answer_cpr=False, keep=False)
    door = driver.DoorRun(args, grind + cmd, use_time=False, tag="keystroke-order")
    try:
        reach(door, [(None, "to Continue"), (b"\r", "Selection"), (b"A", "Event Name")])
        door.wait_quiet(300, 10.0)
        first = len(glob.glob(os.path.join(parts, "cg.*.*")))
        for i in range(a.keys):
            if trip(door, b"a" if i % 2 == 0 else b"\x08") is None:
                raise SystemExit("no echo under callgrind")
            time.sleep(0.02)
        door.wait_quiet(300, 10.0)
        last = len(glob.glob(os.path.join(parts, "cg.*.*")))
    finally:
        door.hangup_and_reap()
        shutil.rmtree(door.workdir, ignore_errors=True)

    def part_number(path):
        return int(path.rsplit(".", 2)[2])

    # The parts cut while typing (cg.PID.N); the last one, cg.PID, is written at the exit.
    cut = [p for p in glob.glob(os.path.join(parts, "cg.*.*")) if p.rsplit(".", 1)[1].isdigit()]
    typed = sorted(cut, key=part_number)[first + 4:last - 2]
    total = collections.Counter()
    for profile in typed:
        total.update(functions_of(profile))
    shutil.rmtree(parts, ignore_errors=True)
    names = [n for n, _ in total.most_common() if not n.startswith("0x") and "???" not in n]
    with open(a.out, "w") as f:
        f.write("\n".join(names) + "\n")
    print("%d functions from %d parts written to %s" % (len(names), len(typed), a.out))


if __name__ == "__main__":
    main()
