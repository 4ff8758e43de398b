#!/usr/bin/python3
"""Memory of many idle doors at once: starts N copies of a door on their own pseudo-terminals,
takes each to its ready prompt (and, for the calendar, its menu), and sums the proportional set
size (PSS, which shares each shared page among the processes mapping it) of the doors over N.

    idle_doors.py [--doors 64] [--ready REGEX] [--menu REGEX] [--dropfile KIND]
                  [--cwd DIR] -- DOOR_COMMAND [ARGS...]
"""

import argparse
import os
import shutil
import sys
import tempfile

from first_screen import load_driver


def pss_kb(pid):
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--driver", default=os.environ.get("DOORBENCH", os.path.join(
        here, "..", "..", "..", "shared", "bench", "doorbench.py")))
    ap.add_argument("--doors", type=int, default=64)
    ap.add_argument("--ready", default="to Continue")
    ap.add_argument("--menu", default=None, help="pressed Enter at the ready prompt, then awaited")
    ap.add_argument("--dropfile", default="door32")
    ap.add_argument("--dropfile-name", default=None)
    ap.add_argument("--cwd", default=None)
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd[:1] == ["--"] else a.cmd
    driver = load_driver(a.driver)
    runs = []
    try:
        for i in range(a.doors):
            args = argparse.Namespace(
                transport="pty", rows=24, cols=80, pty_cooked=False,
                workroot=tempfile.gettempdir(), dropfile=a.dropfile, dropfile_name=a.dropfile_name,
                node=i + 1, user="Bench Caller %d" % (i + 1), env=[], cwd=a.cwd,
                no_answer_cpr=False, keep=False)
            s = driver.DoorRun(args, cmd, use_time=False, tag="idle%d" % i)
            runs.append(s)
            if not s.wait_pattern(a.ready, 10.0):
                sys.exit("door %d: no ready prompt" % (i + 1))
            if a.menu:
                start = len(s.buf)
                s.send(b"\r")
                if not s.wait_pattern(a.menu, 10.0, start=start):
                    sys.exit("door %d: no menu" % (i + 1))
        for s in runs:
            s.wait_quiet(50, 2.0)
        total = sum(pss_kb(s.door_pid) for s in runs)
        print("%d idle doors: %.0f kB PSS each (%.1f MB in all)   door: %s"
              % (len(runs), total / len(runs), total / 1024.0, " ".join(cmd)))
    finally:
        for s in runs:
            s.hangup_and_reap()
            shutil.rmtree(s.workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
