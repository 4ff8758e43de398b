#!/usr/bin/env python3
"""The callers of tests/packages/enigma.sh: telnet callers through ENiGMA's login and doors menu
into the door, in its stdio entry (TW) and its socket entry (TWS), and back.
    enigma_callers.py HOST PORT WORK DOOR"""
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from telnet_caller import Caller, Failure  # noqa: E402
from calendar_steps import (add_event, answer_until, door_menu, download, echo_in_field,  # noqa: E402
                            leave_door, run_callers, search, view_list)

host, port, work, door = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
MAIN_PROMPT = "Main Menu"
PAUSES = [("smash your keyboard", "\r"), ("/ nah", "n\r"), ("/ no", "n\r")]  # n moves to no, Enter takes it


def login(c, name, password):
    """ENiGMA's matrix (login is chosen), then its login form: each screen drawn in full before
    the keys for it, since keys that come while a form is loading are lost."""
    c.expect("log off", 30)
    c.settle()
    c.send("\r")
    c.expect("PASSW", 20)
    c.settle()
    c.send(name + "\r")
    c.expect(name, 20)
    c.settle()
    c.send(password + "\r")
    answer_until(c, PAUSES, MAIN_PROMPT, 60)


def enter_door(c, command):
    c.settle()
    c.send("d\r")
    c.expect("Doors Menu", 20)
    c.settle()
    c.send(command + "\r")
    door_menu(c)


def quit_door(c):
    """Q: the farewell whole, then ENiGMA's doors menu again, left for the main menu."""
    leave_door(c)
    c.expect("Doors Menu", 30)
    c.send("q\r")
    answer_until(c, PAUSES, MAIN_PROMPT, 30)


failures = []


def caller_two(entry, download_folder):
    try:
        c = Caller(host, port, os.path.join(work, "caller", "caller2-%s.log" % entry))
        login(c, "JohnRoe", "Secret22")
        enter_door(c, entry)
        view_list(c, "Harbor Lights")
        download(c, download_folder, door)
        quit_door(c)
        c.send("g\r")
    except Failure as e:
        failures.append("caller 2 (%s): %s" % (entry, e))


def main():
    c = Caller(host, port, os.path.join(work, "caller", "caller1.log"))
    login(c, "JaneDoe", "Secret11")
    print("   caller 1: logged in, at ENiGMA's main menu")
    enter_door(c, "TW")
    print("   caller 1: in the calendar (TW, io: stdio), welcome shown")
    add_event(c, "Harbor Lights")
    view_list(c, "Harbor Lights")
    search(c, "harbor", "Harbor Lights")
    print("   caller 1: event added, listed, searched")
    quit_door(c)
    print("   caller 1: Q, farewell whole, back at ENiGMA's menu")
    echoes = {}
    for entry in ("TW", "TWS"):
        enter_door(c, entry)
        second = threading.Thread(target=caller_two,
                                  args=(entry, os.path.join(work, "caller", "download-" + entry)))
        second.start()
        second.join(300)
        if second.is_alive() or failures:
            raise Failure(failures[0] if failures else "caller 2 did not finish")
        print("   caller 2: on another node in %s while caller 1 was in it, listed, downloaded the"
              " events list by ZModem byte for byte, Q" % entry)
        echoes[entry] = echo_in_field(c)
        quit_door(c)
    print("   caller 1: the echo of a key (median of 10): %.1f ms in stdio, %.1f ms in socket"
          % (echoes["TW"] * 1e3, echoes["TWS"] * 1e3))
    c.send("g\r")


run_callers(main, "enigma_callers")
