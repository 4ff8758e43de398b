#!/usr/bin/env python3
"""A caller's telnet terminal for the package checks: connects to a BBS package on loopback,
answers telnet negotiation as a BBS terminal program does (BINARY, ECHO and SGA taken, the rest
refused), answers ANSI cursor-position queries, and relays lrzsz's rz for a ZModem download with
byte 255 doubled and undoubled.

Used as a module by the package scripts (tests/packages/*.sh) through `run_steps`, or on its own:
    telnet_caller.py HOST PORT STEPS.json LOG
where STEPS.json is a list of steps: ["expect", TEXT, SECONDS], ["send", TEXT],
["rz", FOLDER, SECONDS], ["closed", SECONDS]. Every byte the caller saw goes to LOG.
"""
import json
import os
import re
import select
import socket
import subprocess
import sys
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA = 0, 1, 3
TAKEN = {BINARY, ECHO, SGA}
# ANSI sequences (colours, cursor motion) left out of what expect looks at, so that a cue coloured
# in parts still matches.
ANSI = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]")


class Failure(Exception):
    pass


class Caller:
    def __init__(self, host, port, log_path, timeout=20.0, offer_binary=True):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock = socket.create_connection((host, port), timeout=5)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise Failure("no connection to %s:%d" % (host, port))
                time.sleep(0.2)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.sock.setblocking(False)
        self.seen = b""       # decoded data from the package
        self.looked = 0       # where the next expect starts looking in text()
        self.answered = 0     # ANSI queries answered so far
        self.pending = b""    # a telnet command cut at a read's end
        self.log = open(log_path, "ab")
        self.negotiation = []
        if offer_binary:
            self._wire(bytes([IAC, DO, BINARY, IAC, WILL, BINARY]))

    # --- the wire -------------------------------------------------------------------------
    def _wire(self, data):
        view = memoryview(data)
        while view:
            try:
                n = self.sock.send(view)
                view = view[n:]
            except BlockingIOError:
                select.select([], [self.sock], [], 5)

    def _decode(self, raw):
        """Telnet bytes in, data out; answers the negotiation on the way."""
        data = bytearray()
        raw = self.pending + raw
        self.pending = b""
        i = 0
        while i < len(raw):
            b = raw[i]
            if b != IAC:
                data.append(b)
                i += 1
                continue
            if i + 1 >= len(raw):
                self.pending = raw[i:]
                break
            cmd = raw[i + 1]
            if cmd == IAC:
                data.append(IAC)
                i += 2
            elif cmd in (DO, DONT, WILL, WONT):
                if i + 2 >= len(raw):
                    self.pending = raw[i:]
                    break
                opt = raw[i + 2]
                self.negotiation.append((cmd, opt))
                if cmd == DO:
                    self._wire(bytes([IAC, WILL if opt in TAKEN else WONT, opt]))
                elif cmd == WILL:
                    self._wire(bytes([IAC, DO if opt in TAKEN else DONT, opt]))
                i += 3
            elif cmd == SB:
                end = raw.find(bytes([IAC, SE]), i)
                if end < 0:
                    self.pending = raw[i:]
                    break
                i = end + 2
            else:
                i += 2
        return bytes(data)

    def _read(self, wait):
        r, _, _ = select.select([self.sock], [], [], wait)
        if not r:
            return 0
        try:
            raw = self.sock.recv(65536)
        except (BlockingIOError, ConnectionResetError):
            return 0 if not r else -1
        if not raw:
            return -1
        data = self._decode(raw)
        self.log.write(data)
        self.log.flush()
        self.seen += data
        while True:
            at = self.seen.find(b"\x1b[6n", self.answered)
            if at < 0:
                break
            self.answered = at + 4
            self.send("\x1b[25;80R")
        return 1

    # --- what a step does --------------------------------------------------------------------
    def send(self, text):
        data = text.encode("latin-1") if isinstance(text, str) else text
        self._wire(data.replace(b"\xff", b"\xff\xff"))

    def type(self, text, gap=0.05):
        """Keys one at a time, as a person types them; reads the echo meanwhile."""
        for ch in text:
            self.send(ch)
            end = time.monotonic() + gap
            while time.monotonic() < end:
                self._read(max(0.0, end - time.monotonic()))

    def text(self):
        """What the package sent, without its ANSI sequences."""
        return ANSI.sub(b"", self.seen)

    def ahead(self, text):
        """Where `text` comes next in text() after the last expect, or -1."""
        return self.text().find(text.encode("latin-1"), self.looked)

    def expect(self, text, seconds=20.0):
        needle = text.encode("latin-1")
        deadline = time.monotonic() + seconds
        while True:
            at = self.text().find(needle, self.looked)
            if at >= 0:
                self.looked = at + len(needle)
                return
            left = deadline - time.monotonic()
            if left <= 0 or (self._read(min(left, 0.5)) < 0 and self.ahead(text) < 0):
                tail = self.text()[-800:].decode("cp437", "replace")
                raise Failure("did not see %r within %.0f s; the screen's last text:\n%s"
                              % (text, seconds, tail))

    def settle(self, quiet=0.5, seconds=20.0):
        """Reads until the package has sent nothing for `quiet` seconds (its screen is drawn and
        its next prompt is waiting), at most `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self._read(quiet) == 0:
                return
        raise Failure("the package kept sending for %.0f s" % seconds)

    def echo_time(self, key, seconds=10.0):
        """Seconds from sending one key to its echo."""
        start = time.monotonic()
        before = len(self.seen)
        self.send(key)
        while time.monotonic() - start < seconds:
            self._read(0.01)
            if self.seen.find(key.encode("latin-1"), before) >= 0:
                return time.monotonic() - start
        raise Failure("no echo of %r" % key)

    def closed(self, seconds=20.0):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self._read(0.5) < 0:
                return
        raise Failure("the package did not hang up within %.0f s" % seconds)

    def rz(self, folder, seconds=60.0):
        """lrzsz's rz on the connection: receives into `folder`; its exit status."""
        os.makedirs(folder, exist_ok=True)
        proc = subprocess.Popen(["rz", "-b", "-E"], cwd=folder, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out_fd = proc.stdout.fileno()
        os.set_blocking(out_fd, False)
        deadline = time.monotonic() + seconds
        # The ZModem start the sender may have sent already goes to rz first.
        start = self.seen.rfind(b"**\x18B", max(0, len(self.seen) - 4096))
        if start >= 0:
            proc.stdin.write(self.seen[start:])
            proc.stdin.flush()
        while proc.poll() is None:
            if time.monotonic() > deadline:
                proc.kill()
                proc.wait()
                return -1
            r, _, _ = select.select([self.sock, out_fd], [], [], 0.2)
            if self.sock in r:
                try:
                    raw = self.sock.recv(65536)
                except BlockingIOError:
                    raw = None
                if raw == b"":
                    break
                if raw:
                    data = self._decode(raw)
                    self.log.write(data)
                    try:
                        proc.stdin.write(data)
                        proc.stdin.flush()
                    except BrokenPipeError:
                        pass
            if out_fd in r:
                try:
                    data = os.read(out_fd, 65536)
                except BlockingIOError:
                    data = b""
                if data:
                    self._wire(data.replace(b"\xff", b"\xff\xff"))
        try:
            proc.stdin.close()
        except BrokenPipeError:
            pass
        return proc.wait()


def run_steps(host, port, steps, log_path):
    caller = Caller(host, port, log_path)
    for step in steps:
        kind = step[0]
        if kind == "expect":
            caller.expect(step[1], step[2] if len(step) > 2 else 20.0)
        elif kind == "send":
            caller.send(step[1])
        elif kind == "type":
            caller.type(step[1])
        elif kind == "rz":
            status = caller.rz(step[1], step[2] if len(step) > 2 else 60.0)
            if status != 0:
                raise Failure("rz ended with status %d" % status)
        elif kind == "closed":
            caller.closed(step[1] if len(step) > 1 else 20.0)
        else:
            raise Failure("unknown step %r" % (step,))
    return caller


if __name__ == "__main__":
    try:
        run_steps(sys.argv[1], int(sys.argv[2]), json.load(open(sys.argv[3])), sys.argv[4])
    except Failure as e:
        print("caller: " + str(e), file=sys.stderr)
        sys.exit(1)
