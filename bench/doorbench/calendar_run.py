#!/usr/bin/python3
"""The door benchmark driver, run on the calendar as a caller meets it: the driver's "ready"
prompt is the pause after the welcome screen, which this wrapper answers with Enter and then
waits for the main menu, so the idle window is spent at the menu's prompt and the wake key
(A) opens the add command, whose event-name field takes the echo trips.

    calendar_run.py [--menu REGEX] [DRIVER OPTIONS] -- DOOR_COMMAND [ARGS...]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_screen import load_driver  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "..", "shared", "bench", "doorbench.py")
    driver = load_driver(os.environ.get("DOORBENCH", default))
    argv = sys.argv[1:]
    menu = "Selection"
    if argv[:1] == ["--menu"]:
        menu, argv = argv[1], argv[2:]
    pause_ready = driver.wait_ready

    def menu_ready(s, args, timeout=10.0):
        if not pause_ready(s, args, timeout):
            return False
        start = len(s.buf)
        s.send(b"\r")
        return s.wait_pattern(menu, timeout, start=start)

    driver.wait_ready = menu_ready
    sys.argv = [sys.argv[0]] + argv
    return driver.main()


if __name__ == "__main__":
    sys.exit(main())
