#!/usr/bin/env python3
"""The calendar's own steps for the package checks' callers (tests/packages/*_callers.py): the
welcome, add, list, search, the events list's ZModem download compared byte for byte, and the
echo time of a key; and answering a package's questions until a cue comes."""
import datetime
import filecmp
import os
import sys
import time

from telnet_caller import Failure


def answer_until(c, answers, final, seconds=60):
    """Answers each question of `answers` that comes, until `final` comes."""
    deadline = time.monotonic() + seconds
    while True:
        coming = [(c.ahead(cue), cue, key) for cue, key in answers + [(final, None)]]
        coming = [x for x in coming if x[0] >= 0]
        if coming:
            at, cue, key = min(coming)
            c.expect(cue)
            if key is None:
                return
            c.send(key)
            continue
        if time.monotonic() > deadline:
            c.expect(final, 0)  # fails, showing the screen
        c._read(0.5)



def door_menu(c, answers=()):
    """From the door's start past the welcome's and the special screen's pauses to its menu;
    `answers` are the package's questions that may come first."""
    answer_until(c, list(answers), "to Continue", 30)
    c.send("\r")
    c.expect("to Continue", 30)
    c.send("\r")
    c.expect("Selection", 20)


def leave_door(c):
    """Q, and the farewell whole: the door has ended."""
    c.send("q")
    c.expect("Thank you for using Tidewell Calendar", 20)
    c.expect("reloads.", 20)


def coming_date():
    d = datetime.date.today() + datetime.timedelta(days=21)
    return d


def add_event(c, name):
    c.send("a")
    c.expect("Event Name")
    d = coming_date()
    answers = [name, "", "", "%d" % d.month, "%d" % d.day, "%d" % d.year, "1", "18", "30",
               "Town Dock", "Lanterns on the water", ""]
    for a in answers:
        c.send(a + "\r")
    c.expect("Upload an ANSI Ad")
    c.send("n")
    c.expect("Selection", 20)


def view_list(c, name):
    c.send("v")
    c.expect(name, 20)
    c.expect("uit : ")
    c.send("q")
    c.expect("Selection", 20)


def search(c, text, name):
    c.send("t")
    c.expect("Text to Search for")
    c.send(text + "\r")
    c.expect(name, 20)
    deadline = time.monotonic() + 20
    while c.ahead("Selection") < 0:
        if time.monotonic() > deadline:
            raise Failure("the search did not return to the menu")
        # Whatever pause the results end in.
        if c.ahead("to Continue") >= 0:
            c.expect("to Continue")
            c.send("\r")
        elif c.ahead("uit : ") >= 0:
            c.expect("uit : ")
            c.send("q")
        c._read(0.5)
    c.expect("Selection")


def download(c, folder, door):
    c.send("d")
    c.expect("Select protocol")
    c.send("z")
    c.expect("transfer on your end")
    status = c.rz(folder, 60)
    if status != 0:
        raise Failure("rz ended with status %d" % status)
    # A ZModem header that rz sent after the door's sz had ended may reach the menu, whose key
    # '*' (the header's first byte) shows the dedication (its text may have gone to rz, which was
    # still reading): told, and its pause answered.
    c.settle(1.0)
    if c.ahead("to Continue") >= 0:
        print("   note: after the download the menu took '*' of a ZModem header: the dedication")
        c.expect("to Continue")
        c.send("\r")
    c.expect("Selection", 30)
    got = os.path.join(folder, "EVENTS.TXT")
    want = os.path.join(door, "BULLETIN", "EVENTS.TXT")
    if not os.path.exists(got):
        names = os.listdir(folder)
        if len(names) != 1:
            raise Failure("rz received %r" % names)
        got = os.path.join(folder, names[0])
    if not filecmp.cmp(got, want, shallow=False):
        raise Failure("the downloaded events list differs from %s" % want)


def median_echo(c, keys):
    times = sorted(c.echo_time(k) for k in keys)
    return times[len(times) // 2]


def echo_in_field(c):
    """The median time from a key to its echo in the add command's name field; the event is
    abandoned afterwards."""
    c.send("a")
    c.expect("Event Name")
    time.sleep(0.5)
    keys = "abcdefghij"
    m = median_echo(c, keys)
    c.send("\b" * len(keys) + "/Q\r")  # the field emptied, then /Q abandons the event
    c.expect("Selection", 30)
    return m


def run_callers(main, name):
    """Runs the callers' `main`; a failure is told as `name`'s and ends the program with 1."""
    try:
        main()
    except Failure as e:
        print("%s: %s" % (name, e), file=sys.stderr)
        sys.exit(1)
