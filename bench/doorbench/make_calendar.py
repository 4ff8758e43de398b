#!/usr/bin/env python3
"""Writes a program directory's events file of N events for the benchmarks: dates over about two
years from today (so many share a start date), a time on half of them, descriptions of varied
length, every tenth with an ad file, now and then a killed one."""
import argparse
import datetime
import os
import random
import struct

EPOCH = datetime.date(1899, 12, 30)


def text(value, width):
    return value.encode("cp437")[:width].ljust(width, b" ")


def record(n, rng, today):
    start = today + rng.randrange(730)
    time = 0.0 if rng.randrange(2) else rng.randrange(1, 1440) / 1440.0
    out = bytearray(512)
    struct.pack_into("<h", out, 0, n)
    out[2:27] = text("SAM SYSOP", 25)
    struct.pack_into("<h", out, 27, 1)
    struct.pack_into("<d", out, 29, float(today - 3))
    out[37:62] = text("Sam Sysop", 25)
    out[62:92] = text("Event number %d" % n, 30)
    struct.pack_into("<d", out, 92, float(start))
    struct.pack_into("<d", out, 100, time)
    out[108:148] = text("Club house, room %d" % rng.randrange(1, 40), 40)
    words = "Bring a dish to share with everyone; the hall opens an hour before. "
    out[148:468] = text((words * 5)[: 40 + rng.randrange(280)], 320)
    struct.pack_into("<h", out, 468, -1 if rng.randrange(50) == 0 else 0)
    out[470:478] = text("AD%06d" % (n % 1000000), 8)
    struct.pack_into("<d", out, 478, float(start + 1 + rng.randrange(3)))
    out[486:501] = text("555-0100", 15)
    return bytes(out)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("directory", help="program directory (USERS and AFILES are made in it)")
    p.add_argument("events", type=int)
    p.add_argument("--seed", type=int, default=7)
    a = p.parse_args()
    rng = random.Random(a.seed)
    today = (datetime.date.today() - EPOCH).days
    users = os.path.join(a.directory, "USERS")
    ads = os.path.join(a.directory, "AFILES")
    os.makedirs(users, exist_ok=True)
    os.makedirs(ads, exist_ok=True)
    with open(os.path.join(users, "TIDWEL.DAT"), "wb") as f:
        for n in range(1, a.events + 1):
            f.write(record(n % 32768, rng, today))
            if n % 10 == 1:
                with open(os.path.join(ads, "AD%06d" % (n % 1000000)), "w") as ad:
                    ad.write("\x1b[1;33mAn ad\x1b[0m\r\n")


if __name__ == "__main__":
    main()
