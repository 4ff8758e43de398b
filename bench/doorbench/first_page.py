#!/usr/bin/python3
"""The listing's first page at several calendar sizes, beside a page-cache read of the events
file: for each size a program directory of that many events; in each run the door is taken to
its menu, the events file is read whole (the floor, timed in the same run), then V is pressed
and the time to the first page's Zoom/Quit prompt is taken.

    first_page.py [--runs N] [--sizes 500,10000,100000] --node-template DIR -- DOOR_COMMAND...
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from first_screen import load_driver


def read_whole(path):
    """A page-cache read of the file: seconds to read it all in 1 MB pieces."""
    t = time.perf_counter()
    fd = os.open(path, os.O_RDONLY)
    try:
        while os.read(fd, 1 << 20):
            pass
    finally:
        os.close(fd)
    return time.perf_counter() - t


def peak_kb(pid):
    """The door's peak resident set so far (VmHWM), in kB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__)
    for name, default in (
            ("--driver", os.environ.get("DOORBENCH", os.path.join(
                here, "..", "..", "..", "shared", "bench", "doorbench.py"))),
            ("--sizes", "500,10000,100000"),
            ("--dropfile", "@" + os.path.join(here, "DOOR.SYS.tmpl")),
            ("--dropfile-name", "DOOR.SYS")):
        ap.add_argument(name, default=default)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--node-template", required=True,
                    help="program directory copied for each size (TIDWEL.CFG, SCREENS ...)")
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd[:1] == ["--"] else a.cmd
    driver = load_driver(a.driver)
    for size in (int(s) for s in a.sizes.split(",")):
        node = tempfile.mkdtemp(prefix="first-page-%d-" % size)
        shutil.copytree(a.node_template, node, dirs_exist_ok=True)
        subprocess.run([sys.executable, os.path.join(here, "make_calendar.py"), node, str(size)],
                       check=True)
        events = os.path.join(node, "USERS", "TIDWEL.DAT")
        args = argparse.Namespace(
            transport="pty", rows=24, cols=80, pty_cooked=False, workroot=tempfile.gettempdir(),
            dropfile=a.dropfile, dropfile_name=a.dropfile_name, node=1, user="Bench Caller",
            env=[], cwd=node, no_answer_cpr=False, keep=False)
        pages, floors, peaks = [], [], []
        for i in range(a.runs):
            s = driver.DoorRun(args, cmd, use_time=False, tag="page%d" % i)
            try:
                if not s.wait_pattern("to Continue", 10.0):
                    continue
                start = len(s.buf)
                s.send(b"\r")
                if not s.wait_pattern("Selection", 10.0, start=start):
                    continue
                s.drain()
                floors.append(read_whole(events))
                start = len(s.buf)
                t = time.perf_counter()
                s.send(b"V")
                if s.wait_pattern("oom, ", 30.0, start=start):
                    pages.append(time.perf_counter() - t)
                    peaks.append(peak_kb(s.door_pid))
            finally:
                s.hangup_and_reap()
                shutil.rmtree(s.workdir, ignore_errors=True)
        shutil.rmtree(node, ignore_errors=True)
        if pages and floors:
            page, floor = statistics.median(pages), statistics.median(floors)
            print("%6d events (%.1f MB): first page median %.2f ms (min %.2f, max %.2f); "
                  "page-cache read of the file %.2f ms; ratio %.1f; peak RSS of the call %d kB  [%d runs]"
                  % (size, size * 512 / 1e6, page * 1e3, min(pages) * 1e3, max(pages) * 1e3,
                     floor * 1e3, page / floor, max(peaks), len(pages)))
        else:
            print("%6d events: the first page was not seen" % size)


if __name__ == "__main__":
    sys.exit(main())
