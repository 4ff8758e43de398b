#!/usr/bin/python3
"""Previews the calendar's screen files as a caller's terminal shows them, and checks them.

Each file is sent the way the door sends it (a text screen line by line, each line followed by
NUL CR LF; SPECIAL.ANS as raw bytes) to an independent terminal emulator (pyte: apt-get install
python3-pyte) on 23, 24 and 25 rows. The rows of the 25-row screen are printed, and the check fails
when a screen scrolls any of them, when a text screen has 21 lines or more (the door pauses after
every 21st), when anything is drawn in column 80, or when a cell the door paints over is not blank.

    tools/preview-screens.py [SCREENS-DIR] [--png DIR]

--png also writes a picture of each screen (needs python3-pil and the DejaVu Sans Mono font).
Exit status 1 when a check fails.
"""
import os
import sys

import pyte

ALL = [(1, 80)]
# Cells the door paints over, per screen: {row: [(first column, last column), ...]}.
PAINTED = {
    # the prompt row, the name box and the count line
    "EVTMENU": {16: ALL, 19: ALL, 20: ALL, 21: ALL, 22: ALL},
    "EVTMENU1": {16: ALL, 19: ALL, 20: ALL, 21: ALL, 22: ALL},
    "EVTMENU2": {14: ALL, 19: ALL, 20: ALL, 21: ALL, 22: ALL},
    # name, contact and telephone, the date line (with its time), location; the description box,
    # the ad offer, the notice bar and the pause prompt
    "EVNTVIEW": {9: [(12, 41)], 10: [(12, 36), (52, 66)], 11: [(12, 59)], 12: [(12, 51)],
                 **{row: ALL for row in range(15, 24)}},
    # the pause prompt
    "WELCOME": {23: ALL},
    "SPECIAL": {23: ALL},
    "INSTRUCT": {23: ALL},
}
RAW = {"SPECIAL.ANS"}  # sent byte for byte; the others are text screens
PAGE_LINES = 21


class WatchedScreen(pyte.Screen):
    """A pyte screen that notes when a line feed scrolls it."""

    scrolled = False

    def index(self):
        if self.cursor.y == self.lines - 1:
            self.scrolled = True
        super().index()


def as_sent(name, data):
    if name in RAW:
        return data
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return b"".join(line + b"\0\r\n" for line in lines)


def render(stream_bytes, rows):
    screen = WatchedScreen(80, rows)
    stream = pyte.Stream(screen)
    stream.feed(stream_bytes.decode("cp437"))
    return screen


def blank(cell):
    return cell.data == " " and cell.bg in ("default", "black")


def check(name, data):
    problems = []
    base = name.rsplit(".", 1)[0]
    if name not in RAW:
        count = data.count(b"\n")
        if count >= PAGE_LINES:
            problems.append(f"{count} lines: the door pauses after line {PAGE_LINES}")
    sent = as_sent(name, data)
    for rows in (23, 24, 25):
        if render(sent, rows).scrolled:
            problems.append(f"scrolls a {rows}-row screen")
    screen = render(sent, 25)
    for row in range(1, 26):
        line = screen.buffer[row - 1]
        if not blank(line[79]):
            problems.append(f"row {row}: column 80 is drawn")
        for first, last in PAINTED.get(base, {}).get(row, []):
            used = [c for c in range(first, last + 1) if not blank(line[c - 1])]
            if used:
                problems.append(f"row {row}: columns {used[0]}-{used[-1]} are painted by the door")
    return screen, problems


PALETTE = {"black": (0, 0, 0), "blue": (0, 0, 170), "green": (0, 170, 0), "cyan": (0, 170, 170),
           "red": (170, 0, 0), "magenta": (170, 0, 170), "brown": (170, 85, 0),
           "white": (170, 170, 170), "default": (170, 170, 170)}
BRIGHT = {"black": (85, 85, 85), "blue": (85, 85, 255), "green": (85, 255, 85),
          "cyan": (85, 255, 255), "red": (255, 85, 85), "magenta": (255, 85, 255),
          "brown": (255, 255, 85), "white": (255, 255, 255), "default": (255, 255, 255)}


def picture(screen, path):
    from PIL import Image, ImageDraw, ImageFont

    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 16)
    cw, ch = 10, 20
    image = Image.new("RGB", (80 * cw, 25 * ch))
    draw = ImageDraw.Draw(image)
    for y in range(25):
        for x in range(80):
            cell = screen.buffer[y][x]
            fg = (BRIGHT if cell.bold else PALETTE).get(cell.fg, PALETTE["white"])
            bg = PALETTE.get(cell.bg, (0, 0, 0)) if cell.bg != "default" else (0, 0, 0)
            draw.rectangle([x * cw, y * ch, x * cw + cw - 1, y * ch + ch - 1], fill=bg)
            if cell.data != " ":
                draw.text((x * cw, y * ch), cell.data, font=font, fill=fg)
    image.save(path)


def main(argv):
    folder = "examples/bbs/SCREENS"
    png = None
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--png":
            png = args.pop(0)
        else:
            folder = arg
    failed = False
    for name in sorted(os.listdir(folder)):
        if not name.upper().endswith((".ANS", ".ASC")):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        screen, problems = check(name.upper(), data)
        print(f"== {name}")
        last = max((y for y in range(25) if screen.display[y].strip()), default=-1)
        for y in range(last + 1):
            print(f"{y + 1:2} |{screen.display[y].rstrip()}")
        for p in problems:
            print(f"   !! {p}")
        failed = failed or bool(problems)
        if png:
            os.makedirs(png, exist_ok=True)
            picture(screen, os.path.join(png, name + ".png"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
