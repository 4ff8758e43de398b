#!/usr/bin/env python3
# The include rules of the source tree, checked: no include cycle between units (a source and
# its header are one unit), no layer that includes one above it, and a header for every source.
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


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    files, edges = read_tree(root)
    problems = []
    for group in cycles(edges):
        problems.append("units that include each other in a loop: " + " ".join(group))
    for a, targets in sorted(edges.items()):
        for b in sorted(targets):
            if b.split("/")[0] not in BELOW[a.split("/")[0]]:
                problems.append(f"layer included from below: {a} -> {b}")
    for f in sorted(files):
        if f.endswith(".cpp") and f not in NO_HEADER and not os.path.exists(
                os.path.join(root, unit(f) + ".h")):
            problems.append(f"source without a header of its own: {f}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
