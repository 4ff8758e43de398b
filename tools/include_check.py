#!/usr/bin/env python3
# The include rules of the source tree, checked: no include cycle between units (a source and
# its header are one unit), no layer that includes one above it, no room that includes one on
# its own floor or above it (the room order of tools/rooms.txt), and a header for every source.
import os
import re
import sys

LAYERS = ["base", "serial", "dropfiles", "door", "app"]
BELOW = {
    "base": {"base"},
    "serial": {"base", "serial"},
    "dropfiles": {"base", "dropfiles"},
    "door": {"base", "serial", "dropfiles", "door"},
    "app": set(LAYERS),
}
# Entry points, declared by the loader rather than by a header: the program's main() and the
# iCalendar module's exported functions.
NO_HEADER = {"app/main.cpp", "app/export/ics_module_entry.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ROOMS_FILE = os.path.join("tools", "rooms.txt")


def unit(path):
    return os.path.splitext(path)[0]


def read_tree(root):
    files = []
    for layer in LAYERS:
        for folder, _, names in os.walk(os.path.join(root, layer)):
            files += [os.path.relpath(os.path.join(folder, n), root) for n in names
                      if n.endswith((".h", ".cpp"))]
    edges = {}
    for f in sorted(files):
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            included = INCLUDE.findall(text.read())
        targets = edges.setdefault(unit(f), set())
        targets.update(unit(i) for i in included
                       if os.path.exists(os.path.join(root, i)) and unit(i) != unit(f))
    return files, edges


def read_floors(path):
    """The floor of each room named in the room order, lowest 0."""
    floors = {}
    with open(path, encoding="utf-8") as text:
        lines = [line.split("#")[0].split() for line in text]
    for floor, rooms in enumerate(r for r in lines if r):
        for room in rooms:
            if room in floors:
                raise ValueError(f"{path}: {room} is named twice")
            floors[room] = floor
    return floors


def room_of(u, floors):
    """The most particular room that holds unit `u`: the unit itself or its nearest folder."""
    parts = u.split("/")
    for n in range(len(parts), 0, -1):
        if "/".join(parts[:n]) in floors:
            return "/".join(parts[:n])
    return None


def cycles(edges):
    """The strongly connected groups of more than one unit (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return found


def room_problems(edges, floors):
    problems = []
    for a in sorted(edges):
        if room_of(a, floors) is None:
            problems.append(f"unit in no room of {ROOMS_FILE}: {a}")
    for a, targets in sorted(edges.items()):
        ra = room_of(a, floors)
        for b in sorted(targets):
            rb = room_of(b, floors)
            if ra is None or rb is None or ra == rb:
                continue
            if floors[rb] == floors[ra]:
                problems.append(f"room included from its own floor: {a} -> {b} "
                                f"({ra} and {rb} share a floor of {ROOMS_FILE})")
            elif floors[rb] > floors[ra]:
                problems.append(f"room included from below: {a} -> {b} "
                                f"({rb} is above {ra} in {ROOMS_FILE})")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    files, edges = read_tree(root)
    floors = read_floors(os.path.join(root, ROOMS_FILE))
    problems = []
    for group in cycles(edges):
        problems.append("units that include each other in a loop: " + " ".join(group))
    for a, targets in sorted(edges.items()):
        for b in sorted(targets):
            if b.split("/")[0] not in BELOW[a.split("/")[0]]:
                problems.append(f"layer included from below: {a} -> {b}")
    problems += room_problems(edges, floors)
    for f in sorted(files):
        if f.endswith(".cpp") and f not in NO_HEADER and not os.path.exists(
                os.path.join(root, unit(f) + ".h")):
            problems.append(f"source without a header of its own: {f}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
