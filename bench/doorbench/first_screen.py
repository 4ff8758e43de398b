#!/usr/bin/python3
"""Start-up to first screen: runs a door through the door benchmark driver's spawner and times,
from the spawn, the first byte, the first byte after the ANSI query (its cursor-position query
and the cursor put back) and a ready prompt.

    first_screen.py [--runs N] [--transport pty|socket] [--dropfile KIND] [--no-answer-cpr]
                    [--ready REGEX] [--program-dir DIR] -- DOOR_COMMAND [ARGS...]

With --program-dir, each run takes place in a fresh copy of DIR (its SCREENS shown as at a real
node) and the drop file is written into that copy.
"""

import argparse
import importlib.util
import os
import shutil
import statistics
import sys
import tempfile
import time


def load_driver(path):
    module_spec = importlib.util.spec_from_file_location("doorbench", path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_driver = os.path.join(here, "..", "..", "..", "shared", "bench", "doorbench.py")
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", default=os.environ.get("DOORBENCH", default_driver))
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--transport", default="pty")
    ap.add_argument("--dropfile", default="door32")
    ap.add_argument("--dropfile-name", default=None)
    ap.add_argument("--no-answer-cpr", action="store_true")
    ap.add_argument("--ready", default="to Continue")
    ap.add_argument("--program-dir", default=None)
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd[:1] == ["--"] else a.cmd
    driver = load_driver(a.driver)
    print("door: %s   transport: %s   dropfile: %s%s" % (" ".join(cmd), a.transport, a.dropfile,
                                                       "   (no answer)" if a.no_answer_cpr else ""))
    args = argparse.Namespace(
        transport=a.transport, rows=24, cols=80, pty_cooked=False, workroot=tempfile.gettempdir(),
        dropfile=a.dropfile, dropfile_name=a.dropfile_name, node=1, user="Bench Caller", env=[],
        cwd=None, no_answer_cpr=a.no_answer_cpr, keep=False)
    if a.program_dir:
        write_dropfile = driver.write_dropfile
        driver.write_dropfile = lambda args, workdir, fd: write_dropfile(args, args.cwd, fd)
    first, screen, ready = [], [], []
    for i in range(a.runs):
        if a.program_dir:
            args.cwd = tempfile.mkdtemp(prefix="first-screen-")
            shutil.copytree(a.program_dir, args.cwd, dirs_exist_ok=True)
        s = driver.DoorRun(args, cmd, use_time=False, tag="first%d" % i)
        if s.wait_first_byte(10.0) is not None:
            first.append(s.t_first - s.t_spawn)
            if s.wait_pattern(r"\x1b\[6n\x1b\[[0-9;]*H.", 10.0):
                screen.append(time.perf_counter() - s.t_spawn)
            if s.wait_pattern(a.ready, 10.0):
                ready.append(time.perf_counter() - s.t_spawn)
        s.hangup_and_reap()
        shutil.rmtree(s.workdir, ignore_errors=True)
        if a.program_dir:
            shutil.rmtree(args.cwd, ignore_errors=True)
    for name, values in (("first byte", first), ("first screen (after the ANSI query)", screen), ("ready prompt", ready)):
        if values:
            print("%s: median %.1f ms, min %.1f, max %.1f over %d runs"
                  % (name, statistics.median(values) * 1e3, min(values) * 1e3,
                     max(values) * 1e3, len(values)))
        else:
            print("%s: not seen" % name)


if __name__ == "__main__":
    sys.exit(main())
