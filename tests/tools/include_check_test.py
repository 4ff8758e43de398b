#!/usr/bin/env python3
# The include check on a copy of the tree: the tree as it is passes, and each planted include
# that breaks a rule (the room order of tools/rooms.txt above all) fails, named in its report.
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("TIDEWELL_SOURCE_DIR",
                        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
CHECK = os.path.join(SOURCE, "tools", "include_check.py")
LAYERS = ["base", "serial", "dropfiles", "door", "app"]


def copy_tree(target):
    for layer in LAYERS:
        shutil.copytree(os.path.join(SOURCE, layer), os.path.join(target, layer),
                        ignore=shutil.ignore_patterns("*.o", "*.a"))
    os.makedirs(os.path.join(target, "tools"))
    shutil.copy(os.path.join(SOURCE, "tools", "rooms.txt"), os.path.join(target, "tools"))


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True,
                          check=False)
    return done.returncode, done.stdout


def plant(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "a", encoding="utf-8") as f:
        f.write(text)


class IncludeCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="include-check-")
        copy_tree(self.root)

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(run_check(self.root), (0, ""))

    def test_each_planted_include_that_breaks_a_rule_fails(self):
        cases = [
            # (file, what is planted in it, how a line of the report must begin)
            ("door/line/caller_line.cpp", '#include "door/call/end_call.h"\n',
             "room included from below: door/line/caller_line -> door/call/end_call"),
            ("door/output/output.cpp", '#include "door/call/leave_call.h"\n',
             "room included from below: door/output/output -> door/call/leave_call"),
            ("door/input/input_engine.cpp", '#include "door/call/startup.h"\n',
             "room included from below: door/input/input_engine -> door/call/startup"),
            ("serial/child/child_runner.cpp", '#include "serial/telnet/telnet_line.h"\n',
             "room included from its own floor: serial/child/child_runner -> "
             "serial/telnet/telnet_line"),
            ("door/error_trap.cpp", '#include "door/screen/box.h"\n',
             "room included from below: door/error_trap -> door/screen/box"),
            ("serial/line.cpp", '#include "door/door.h"\n',
             "layer included from below: serial/line -> door/door"),
            ("door/gadget/gadget.h", "#pragma once\n",
             "unit in no room of tools/rooms.txt: door/gadget/gadget"),
        ]
        for path, text, report in cases:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as root:
                copy_tree(root)
                plant(root, path, text)
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                self.assertTrue(any(line.startswith(report) for line in out.splitlines()), out)

    def test_a_room_moved_in_the_order_is_enforced_from_the_data(self):
        # door/call named below door/line in the data: the line's includes of it are then
        # allowed, and the call's own includes of the line are reported instead.
        rooms = os.path.join(self.root, "tools", "rooms.txt")
        with open(rooms, encoding="utf-8") as f:
            text = f.read()
        text = text.replace("\ndoor/call\n", "\n").replace(
            "door/configuration door/line", "door/call\ndoor/configuration door/line")
        with open(rooms, "w", encoding="utf-8") as f:
            f.write(text)
        code, out = run_check(self.root)
        self.assertEqual(code, 1)
        self.assertIn("room included from below: door/call/end_call -> door/line/caller_line", out)


if __name__ == "__main__":
    unittest.main()
