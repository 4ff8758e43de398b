#!/usr/bin/env python3
"""The callers of tests/packages/wwiv.sh: telnet callers through WWIV's login and chains menu into
the door and back.
    wwiv_callers.py HOST PORT WORK DOOR
WORK gets the callers' logs (caller1.log, caller2.log) and the downloaded file; DOOR is the
door's program directory."""
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from telnet_caller import Caller, Failure  # noqa: E402
from calendar_steps import (add_event, answer_until, door_menu, download, echo_in_field,  # noqa: E402
                            leave_door, run_callers, search, view_list)

JOIN = [("Care to join in?", "Y")]  # a multi-user chain another instance runs asks first

host, port, work, door = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
MAIN_PROMPT = "[General]: "  # after the conference's number


def new_user(c, name, password):
    """WWIV's new-user application with every optional item switched off."""
    c.expect("NN:", 30)
    c.send("NEW\r")
    for _ in range(2):
        c.expect("More? [Y/n/c]")
        c.send("\r")
    c.expect("Create a new user account")
    c.send("y")
    c.expect("How wide is your screen")
    c.send("\r")
    c.expect("How tall is your screen")
    c.send("\r")
    c.expect("Name (alias or real)")
    c.send(name + "\r")
    c.expect("] to Quit")
    c.send("Q")
    c.expect("different password")
    c.send("Y")
    c.expect("new password")
    c.send(password + "\r")
    c.expect("PW:")
    c.send(password + "\r")
    # The validation feedback to the sysop.
    c.expect("Enter message now")
    c.send("Hello\r")
    c.send("/S\r")
    # The questions after it, in whichever order and number this caller gets them.
    answer_until(c, [("Anonymous?", "N"), ("Copy this mail to others?", "N"),
                     ("Attach a file", "N"), ("More? [Y/n/c]", "\r"),
                     ("Read your mail now?", "N"), ("Scan All Message Areas", "N")],
                 MAIN_PROMPT)


def start_chain(c, number):
    c.send(".")
    c.expect("Which Chain", 20)
    c.send("%d" % number)  # taken at once: an Enter would answer the next question


def quit_door(c):
    """Q: the farewell whole, then WWIV's chains menu again, left for the main menu."""
    leave_door(c)
    c.expect("Which Chain", 30)
    c.send("Q")
    c.expect(MAIN_PROMPT, 30)


failures = []


def caller_two(download_folder):
    """A second new user, on another instance, joins the chain that caller 1 is in, lists the
    events and downloads the events list."""
    try:
        c = Caller(host, port, os.path.join(work, "caller", "caller2.log"))
        new_user(c, "JOHN ROE", "SECRET2")
        start_chain(c, 1)
        door_menu(c, JOIN)
        view_list(c, "Harbor Lights")
        download(c, download_folder, door)
        quit_door(c)
        c.send("O")  # log off
    except Failure as e:
        failures.append("caller 2: %s" % e)


def main():
    c = Caller(host, port, os.path.join(work, "caller", "caller1.log"))
    new_user(c, "JANE DOE", "SECRET1")
    print("   caller 1: new user, at WWIV's main menu")
    start_chain(c, 1)
    door_menu(c, JOIN)
    print("   caller 1: in the calendar (chain 1, DOOR32 (Socket)), welcome shown")
    add_event(c, "Harbor Lights")
    print("   caller 1: event added")
    view_list(c, "Harbor Lights")
    print("   caller 1: listed")
    search(c, "harbor", "Harbor Lights")
    print("   caller 1: searched")
    quit_door(c)
    print("   caller 1: Q, farewell whole, back at WWIV's menu (the events list is written now)")
    start_chain(c, 1)
    door_menu(c, JOIN)
    second = threading.Thread(target=caller_two, args=(os.path.join(work, "caller", "download"),))
    second.start()
    second.join(300)
    if second.is_alive() or failures:
        raise Failure(failures[0] if failures else "caller 2 did not finish")
    print("   caller 2: a new user on instance 2, joined the chain while caller 1 was in it,"
          " listed, downloaded the events list by ZModem byte for byte, Q")
    socket_echo = echo_in_field(c)
    quit_door(c)
    start_chain(c, 2)
    door_menu(c, JOIN)
    port_echo = echo_in_field(c)
    quit_door(c)
    print("   caller 1: the echo of a key (median of 10): %.1f ms in DOOR32 (Socket), %.1f ms in"
          " Listen Socket Port" % (socket_echo * 1e3, port_echo * 1e3))
    c.send("O")


run_callers(main, "wwiv_callers")
