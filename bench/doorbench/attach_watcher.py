#!/usr/bin/python3
"""Attaches one watcher (tidewell --watch NODE) on a pseudo-terminal to the door that will serve
NODE with its socket in RUN_FOLDER, and reads what the watcher draws until it ends, as a sysop's
terminal that keeps up would. Usage: attach_watcher.py TIDEWELL RUN_FOLDER NODE"""

import os
import pty
import select
import sys
import time

tidewell, folder, node = sys.argv[1], sys.argv[2], sys.argv[3]
socket_path = os.path.join(folder, "NODE%s.SOCK" % node)
deadline = time.monotonic() + 60
while not os.path.exists(socket_path):
    if time.monotonic() > deadline:
        sys.exit("attach_watcher: no door listened on " + socket_path)
    time.sleep(0.05)
pid, master = pty.fork()
if pid == 0:
    os.environ["TIDEWELL_RUN"] = folder
    os.execv(tidewell, [tidewell, "--watch", node])
drawn = 0
while True:
    ready, _, _ = select.select([master], [], [], 1.0)
    if not ready:
        continue
    try:
        data = os.read(master, 65536)
    except OSError:
        break
    if not data:
        break
    drawn += len(data)
os.waitpid(pid, 0)
print("== watcher drew %d bytes" % drawn)
