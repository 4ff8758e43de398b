#!/usr/bin/python3
"""Keystroke-to-echo beside the reference door, paired: the doors run at once on the same
transport and the keys go to each in turn (a third of the gap between them, the order turning
every trip), each trip timed as the door benchmark driver times its own: from the write of one
byte to the moment that byte is back. Run one after the other, two doors meet different moments
of a shared machine; paired, each difference is taken at one moment.

The driver looks through everything it has received from a door on every read (for the door's
cursor-position queries), so a trip costs the driver more the more the door has sent: the
screens before the echo test and each echo's cursor move and colours. A second reference door
is run with the driver's buffer kept as long as this door's, which gives the reference figure
for as much received.

    echo_pair.py [--transport pty|socket|pipe] [--trips N] [--gap-ms MS] [--rounds R]
                 --reference BASELINE_DOOR [--cwd DIR] [--env K=V ...] -- DOOR_COMMAND [ARGS...]

The door is taken past its welcome to the menu and into the add command's event-name field,
where the keys are typed; the trips alternate a letter and a backspace, so the field never fills.
Its --env values may hold {dir} and {fd}, as calendar_run.py's do. Prints each door's median,
p90 and minimum and the medians of the paired differences, and after several rounds the median
of the rounds' medians.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from calendar_run import substitute_env_placeholders  # noqa: E402
from first_screen import load_driver  # noqa: E402


def trip(run, key):
    """One byte to the door and the time until it is back, in microseconds (None: no echo)."""
    run.drain()
    start = len(run.buf)
    t0 = time.perf_counter()
    run.send(key)
    while time.perf_counter() - t0 < 2.0:
        if run._read_some(2.0 - (time.perf_counter() - t0)) == b"":
            return None
        if key in run.buf[start:]:
            return (time.perf_counter() - t0) * 1e6
    return None


def reach(run, steps):
    for key, pattern in steps:
        start = len(run.buf)
        if key:
            run.send(key)
        if not run.wait_pattern(pattern, 10.0, start=start):
            raise SystemExit("prompt %r not seen; the screen ends %r" % (pattern, bytes(run.buf[-200:])))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_driver = os.path.join(here, "..", "..", "..", "shared", "bench", "doorbench.py")
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", default=os.environ.get("DOORBENCH", default_driver))
    ap.add_argument("--transport", default="pty")
    ap.add_argument("--trips", type=int, default=400)
    ap.add_argument("--gap-ms", type=float, default=50.0)
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--reference", required=True)
    ap.add_argument("--dropfile", default="@" + os.path.join(here, "DOOR.SYS.tmpl"))
    ap.add_argument("--dropfile-name", default="DOOR.SYS")
    ap.add_argument("--cwd", default=None)
    ap.add_argument("--env", action="append", default=[])
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd[:1] == ["--"] else a.cmd
    driver = load_driver(a.driver)

    substitute_env_placeholders(driver)

    def spawn(command, dropfile, dropfile_name, cwd, env, tag):
        args = argparse.Namespace(
            transport=a.transport, rows=24, cols=80, pty_cooked=False,
            workroot=tempfile.gettempdir(), dropfile=dropfile, dropfile_name=dropfile_name, node=1,
            user="Bench Caller", env=env, cwd=cwd, no_answer_cpr=False, keep=False)
        return driver.DoorRun(args, command, use_time=False, tag=tag)

    # Each round's medians of the paired differences, for the summary after the last round.
    round_medians = {"ref": [], "same": []}
    for rnd in range(a.rounds):
        ref = spawn([a.reference, "-D", "{dropfile}"], "door32", None, None, [], "echo-ref")
        same = spawn([a.reference, "-D", "{dropfile}"], "door32", None, None, [], "echo-same")
        door = spawn(cmd, a.dropfile, a.dropfile_name, a.cwd, a.env, "echo-door")
        runs = (ref, same, door)
        try:
            for run in (ref, same):
                reach(run, [(None, "Press a key"), (b"x", "Type a line")])
            reach(door, [(None, "to Continue"), (b"\r", "Selection"), (b"A", "Event Name")])
            for run in runs:
                run.wait_quiet(100, 2.0)
            times = {id(run): [] for run in runs}
            diffs = {id(ref): [], id(same): []}
            for i in range(a.trips):
                key = b"a" if i % 2 == 0 else b"\x08"
                got = {}
                # The order turns each trip, so that no door always follows another's wake-up.
                order = runs[i % 3:] + runs[:i % 3]
                for run in order:
                    got[id(run)] = trip(run, key)
                    if run is order[-1]:
                        # The driver looks through all it has received on every read: this copy
                        # of the reference door gets the rest of what the door has sent (its
                        # queries disguised, so that the driver does not answer them here). It
                        # is done after a trip and before a pause, so that no door's trip comes
                        # straight after the driver's work, which makes a trip quicker.
                        same.drain()
                        door.drain()
                        if len(door.buf) > len(same.buf):
                            same.buf += bytes(door.buf[len(same.buf):]).replace(b"[6n", b"[6N")
                    time.sleep(a.gap_ms / 3000.0)
                for run in runs:
                    if got[id(run)] is not None:
                        times[id(run)].append(got[id(run)])
                for base in (ref, same):
                    if got[id(base)] is not None and got[id(door)] is not None:
                        diffs[id(base)].append(got[id(door)] - got[id(base)])
        finally:
            for run in runs:
                run.hangup_and_reap()
                shutil.rmtree(run.workdir, ignore_errors=True)

        def figures(values):
            values = sorted(values)
            if not values:
                return "no echo seen"
            return "median %.1f us, p90 %.1f, min %.1f (%d trips)" % (
                statistics.median(values), values[int(len(values) * 0.9)], values[0], len(values))

        def difference(values):
            return "median %+.1f us" % statistics.median(values) if values else "none"

        print("%s, round %d" % (a.transport, rnd + 1))
        print("  reference door:                        %s" % figures(times[id(ref)]))
        print("  reference door, as much received:      %s" % figures(times[id(same)]))
        print("  this door:                             %s" % figures(times[id(door)]))
        print("  this door - reference door:            %s" % difference(diffs[id(ref)]))
        print("  this door - reference, as much received: %s" % difference(diffs[id(same)]))
        for name, run in (("ref", ref), ("same", same)):
            if diffs[id(run)]:
                round_medians[name].append(statistics.median(diffs[id(run)]))

    # Doors started afresh differ from round to round (on a pty most of all: two reference doors
    # of one round can be tens of microseconds apart), so over several rounds the median of the
    # rounds' medians is the figure to read.
    if a.rounds > 1:
        print("%s, %d rounds, median of the rounds' medians:" % (a.transport, a.rounds))
        for name, label in (("ref", "this door - reference door:            "),
                            ("same", "this door - reference, as much received:")):
            values = round_medians[name]
            print("  %s %s" % (label, "median %+.1f us" % statistics.median(values)
                                      if values else "none"))


if __name__ == "__main__":
    main()
