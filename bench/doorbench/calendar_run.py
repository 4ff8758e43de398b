#!/usr/bin/python3
"""The door benchmark driver, run on the calendar as a caller meets it: the driver's "ready"
prompt is the pause after the welcome screen, which this wrapper answers with Enter and then
waits for the main menu, so the idle window is spent at the menu's prompt and the wake key
(A) opens the add command, whose event-name field takes the echo trips.

    calendar_run.py [--menu REGEX] [--watcher TIDEWELL] [DRIVER OPTIONS] -- DOOR_COMMAND [ARGS...]

The driver's --env values may hold {dir} (the run's folder, where the drop file is) and {fd}
(the socket's descriptor), as the door's command line may.

With --watcher, once the menu is up a sysop's `TIDEWELL --watch 1` attaches to the node (its run
folder under the driver's --cwd) on a pseudo-terminal of its own, read by a process of its own
as a sysop's terminal that keeps up, so the idle window and the echo trips are measured with a
watcher attached.
"""

import os
import pty
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_screen import load_driver  # noqa: E402


def substitute_env_placeholders(driver):
    """Lets the driver's --env values name the run's folder and descriptor ({dir}, {fd}) as its
    command line can, so that the door is spawned itself, as a BBS starts it with its
    environment set, instead of through env(1), whose own start-up would be timed with it."""
    run = {}
    write_dropfile = driver.write_dropfile

    def recording_write_dropfile(args, workdir, fd):
        run.update(dir=workdir, fd=fd)
        return write_dropfile(args, workdir, fd)

    spawn = os.posix_spawnp

    def substituting_spawn(path, argv, env, **kwargs):
        env = {k: v.format(**run) if "{" in v and run else v for k, v in env.items()}
        return spawn(path, argv, env, **kwargs)

    driver.write_dropfile = recording_write_dropfile
    driver.os.posix_spawnp = substituting_spawn


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "..", "shared", "bench", "doorbench.py")
    driver = load_driver(os.environ.get("DOORBENCH", default))
    argv = sys.argv[1:]
    menu = "Selection"
    watcher = None
    while argv[:1] in (["--menu"], ["--watcher"]):
        if argv[0] == "--menu":
            menu = argv[1]
        else:
            watcher = argv[1]
        argv = argv[2:]
    cwd = argv[argv.index("--cwd") + 1] if "--cwd" in argv else os.getcwd()
    pause_ready = driver.wait_ready
    watchers = []

    def attach_watcher():
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TIDEWELL_RUN"] = os.path.join(cwd, "RUN")
            os.execv(watcher, [watcher, "--watch", "1"])
        reader = os.fork()
        if reader == 0:
            while True:
                try:
                    if not os.read(fd, 65536):
                        break
                except OSError:
                    break
            os._exit(0)
        os.close(fd)
        watchers.extend([pid, reader])

    def menu_ready(s, args, timeout=10.0):
        if not pause_ready(s, args, timeout):
            return False
        start = len(s.buf)
        s.send(b"\r")
        if not s.wait_pattern(menu, timeout, start=start):
            return False
        if watcher and not watchers:
            attach_watcher()
        return True

    driver.wait_ready = menu_ready
    substitute_env_placeholders(driver)
    sys.argv = [sys.argv[0]] + argv
    try:
        return driver.main()
    finally:
        for pid in watchers:
            try:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            except OSError:
                pass


if __name__ == "__main__":
    sys.exit(main())
