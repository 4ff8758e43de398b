#!/usr/bin/python3
"""Keystroke-to-echo latency of the built door at the add command's first field, on a
pseudo-terminal, with no watcher (argument 0) or one watcher attached by tidewell --watch
(argument 1); the watcher's terminal is read by a process of its own, as a sysop's terminal
that keeps up. Usage: echo_with_watcher.py 0|1 (run from anywhere; needs build/tidewell)."""
import os, pty, select, shutil, statistics, sys, tempfile, time
top = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
binary = top + "/build/tidewell"
watched = sys.argv[1] == "1"
node_dir = tempfile.mkdtemp()
shutil.copytree(top + "/examples/bbs", node_dir, dirs_exist_ok=True)
os.environ["TIDEWELL_RUN"] = node_dir + "/RUN"
node = open(node_dir + "/DOOR.SYS", newline="").read().splitlines()[3]
pid, fd = pty.fork()
if pid == 0:
    os.chdir(node_dir); os.execv(binary, [binary, "TIDWEL.CFG"])
buf = b""
def wait_for(needle, count=1, timeout=15):
    global buf
    end = time.monotonic() + timeout
    while buf.count(needle) < count:
        r, _, _ = select.select([fd], [], [], max(0, end - time.monotonic()))
        if not r: raise SystemExit("timeout waiting for %r" % needle)
        buf += os.read(fd, 65536)
wait_for(b"\x1b[6n"); os.write(fd, b"\x1b[25;80R")
wait_for(b"to Continue"); os.write(fd, b"\r")
wait_for(b"to Continue", 2); os.write(fd, b"\r")
wait_for(b"Selection"); os.write(fd, b"A")
wait_for(b"Event Name")
if watched:
    wpid, wfd = pty.fork()
    if wpid == 0:
        os.execv(binary, [binary, "--watch", node])
    drainer = os.fork()
    if drainer == 0:
        total = 0
        while True:
            try: d = os.read(wfd, 65536)
            except OSError: break
            if not d: break
            total += len(d)
        print("watcher drew %d bytes" % total)
        os._exit(0)
    time.sleep(1.0)
time.sleep(0.3)
while select.select([fd], [], [], 0.2)[0]: os.read(fd, 65536)
trips = []
for i in range(400):
    ch = b"a" if i % 2 == 0 else b"\x08"
    t0 = time.perf_counter()
    os.write(fd, ch)
    select.select([fd], [], [], 2)
    t1 = time.perf_counter()
    os.read(fd, 65536)
    trips.append((t1 - t0) * 1e6)
    time.sleep(0.02)
trips.sort()
print("%s: median %.1f us, p90 %.1f us, min %.1f, max %.1f over %d trips%s" % (
    "with one watcher" if watched else "no watcher", statistics.median(trips),
    trips[int(len(trips) * 0.9)], trips[0], trips[-1], len(trips), ""))
os.write(fd, b"\r")
time.sleep(0.5)
os.kill(pid, 15)
os.waitpid(pid, 0)
if watched:
    os.waitpid(wpid, 0)
    os.waitpid(drainer, 0)
shutil.rmtree(node_dir, ignore_errors=True)
