#!/usr/bin/python3
"""Draws the README's picture of the door: the demonstration's main menu as a terminal shows it.

Runs `make demo`'s steps on a copy of examples/bbs in a temporary folder (the sample events dated
from today) with the built door in LOCAL mode on a pseudo-terminal, reads its screen with an
independent terminal emulator (pyte), goes past the two opening screens to the main menu and
writes that 80x25 screen as a PNG with the palette and font of tools/preview-screens.py.

    tools/screenshot.py [BUILD-DIR] [PNG]     (defaults: build, docs/screen.png)

Needs python3-pyte and python3-pil (apt-get install python3-pyte python3-pil).
"""
import importlib.util
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyte

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("preview", os.path.join(HERE, "preview-screens.py"))
preview = importlib.util.module_from_spec(spec)
spec.loader.exec_module(preview)


def run(build, png):
    work = tempfile.mkdtemp()
    try:
        demo = os.path.join(work, "demo")
        shutil.copytree(os.path.join(HERE, "..", "examples", "bbs"), demo)
        subprocess.run([os.path.join(build, "tidewell-demo-events"), demo], check=True,
                       stdout=subprocess.DEVNULL)
        screen = pyte.Screen(80, 25)
        stream = pyte.ByteStream(screen)
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(demo)
            os.environ.update({"TERM": "ansi", "COLUMNS": "80", "LINES": "25"})
            os.execv(os.path.join(build, "tidewell"), ["tidewell", "TIDWEL.CFG", "LOCAL"])
        import fcntl, struct, termios
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

        def on_screen(text):
            return any(text in line for line in screen.display)

        def read_for(seconds, until):
            """Feeds the screen until `until()` holds or `seconds` pass, answering cursor queries."""
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline and not until():
                ready, _, _ = select.select([fd], [], [], 0.1)
                if not ready:
                    continue
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    return
                if not data:
                    return
                if b"\x1b[6n" in data:
                    os.write(fd, b"\x1b[%d;%dR" % (screen.cursor.y + 1, screen.cursor.x + 1))
                stream.feed(data)

        # Each opening screen ends in a pause (its prompt redrawn in place, so the screen is
        # watched rather than the bytes): Enter until the menu's prompt is there.
        for _ in range(4):
            read_for(20, lambda: on_screen("to Continue") or on_screen("Selection"))
            if on_screen("Selection"):
                break
            os.write(fd, b"\r")
            read_for(2, lambda: not on_screen("to Continue"))
        if not on_screen("Selection"):
            sys.exit("the door never reached its main menu:\n" + "\n".join(screen.display))
        read_for(1, lambda: False)  # the rest of the menu's rows
        preview.picture(screen, png)
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    args = sys.argv[1:]
    run(os.path.abspath(args[0] if args else "build"),
        args[1] if len(args) > 1 else os.path.join(HERE, "..", "docs", "screen.png"))
