#!/usr/bin/env python3
"""The one-way layers of the code, checked from the #include lines.

Every room (folder) has a layer. A file may include files of its own room
and of rooms in lower layers, never of a higher layer nor of another room
in the same layer. The program talks to the emulated PC only through
platform/bus.h and platform/dos.h. No files may include each other in a
circle; a header and its source count as one unit, so a.cpp including b.h
while b.cpp includes a.h is a circle (in platform/ only the headers count,
see HEADER_CIRCLES_ONLY; a room's state record is reached from the sources
of its room without a circle, see STATE_RECORD).

Both forms of include are read: "..." and <...>; an include in angle
brackets counts as one of the project's own when its first folder is a
folder at the top of the tree (<panels/cursor.h>), and is then held to the
same rules. A file is named by its path from the top of the tree: a path
through "." or ".." (which the build's include roots would follow out of a
room) is a fault.

Usage: layer_check.py [SOURCE_DIR]   (default: the folder above this script)
Prints one line per fault, FILE:LINE first, and exits 1 if there is any.
"""
import os
import re
import sys

# The layer order, lowest first. Rooms on one line share a layer and may not
# include each other.
LAYERS = [
    ["platform"],                          # the emulated PC
    ["base"],                              # program-wide state, log, keyboard unit, random, strings
    ["display"],                           # mode, pages, pixels and blocks, palette, CRTC, artwork layout
    ["formats"],                           # screen-5 files, PCX
    ["convert"],                           # picture conversion: palette choice, dithering, resampling
    ["drawing"],                           # primitives, ellipse, flood fill, glyph text
    ["panels"],                            # cursor, buttons, dialog, windows, menu strip, slots, file window
    ["tools"],                             # rubber bands, painting tools, rotate layout
    ["shell"],                             # main program, start-up, main loop, key commands
    ["frontends/common"],                  # the front ends' library
    ["frontends/script", "frontends/sdl", "frontends/convert", "frontends/web", "artgen"],  # piq-script, piq, piq-convert, the web page, artgen
]

# The rooms of the program, and the only files of platform/ they may include.
PROGRAM = {"base", "display", "formats", "drawing", "panels", "tools", "shell"}
PROGRAM_SEES = {"platform/bus.h", "platform/dos.h"}

# Picture code that works without a machine, for piq-convert as for the
# program: it includes nothing of platform/.
NO_MACHINE = {"convert"}

# In the emulated PC each device's source reaches back to the machine that
# owns it (its clock, its host) while the machine holds the devices: there
# only the headers may not include each other in a circle.
HEADER_CIRCLES_ONLY = {"platform"}

# A layer's state record (base/state.h, display/display_state.h, ...) holds
# the objects of its room by value, so it includes their headers, while
# those objects' sources read and write the run's record: a source's include
# of its room's record is no edge of a circle. Headers may not include it.
STATE_RECORD = re.compile(r"^(base/state|[a-z]+/[a-z]+_state)\.h$")

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_EXT = (".h", ".cpp")


def layer_of_room():
    table = {}
    for n, rooms in enumerate(LAYERS, start=1):
        for room in rooms:
            table[room] = n
    return table


def room_of(path, rooms):
    """The room holding path (longest matching folder), or None."""
    best = None
    for room in rooms:
        if path.startswith(room + "/") and (best is None or len(room) > len(best)):
            best = room
    return best


def own_angle_include(target, root):
    """Whether <target> names a file of the project: its first folder is a
    folder at the top of the tree (<panels/cursor.h>, not <gtest/gtest.h>)."""
    first, slash, _ = target.partition("/")
    return bool(slash) and first not in ("", ".", "..") and os.path.isdir(os.path.join(root, first))


def plain_path(target):
    """A path from the top of the tree without "." or ".." steps."""
    parts = target.split("/")
    return all(part not in ("", ".", "..") for part in parts)


def unit_of(path):
    return os.path.splitext(path)[0]


def find_circles(edges):
    """Strongly connected components of more than one unit (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def circle_path(component, edges):
    """One closed walk through the component, starting at its first unit."""
    members = set(component)
    start = component[0]
    # Breadth-first from start back to start inside the component.
    previous = {start: None}
    queue = [start]
    end = None
    while queue and end is None:
        v = queue.pop(0)
        for w in sorted(edges.get(v, {})):
            if w not in members:
                continue
            if w == start:
                end = v
                break
            if w not in previous:
                previous[w] = v
                queue.append(w)
    walk = [start]
    v = end
    while v is not None and v != start:
        walk.append(v)
        v = previous[v]
    walk.append(start)
    return [start] + list(reversed(walk[1:-1])) + [start]


def check(root):
    rooms = layer_of_room()
    faults = []
    edges = {}  # unit -> {unit: (file, line, include)}
    for room in sorted(rooms):
        top = os.path.join(root, room)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                own_room = room_of(path, rooms)
                if own_room != room:
                    continue  # a deeper room of its own walks it
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    lines = f.read().splitlines()
                for number, text in enumerate(lines, start=1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    if m.group(1) is not None:
                        target = m.group(1)
                        shown = f'"{target}"'
                    else:
                        target = m.group(2)
                        if not own_angle_include(target, root):
                            continue  # a system or library header
                        shown = f"<{target}>"
                    where = f"{path}:{number}"
                    if not plain_path(target):
                        faults.append(f"{where}: includes {shown}: a path through \".\" or \"..\"; "
                                      f"name the file from the top of the tree")
                        continue
                    target_room = room_of(target, rooms)
                    if target_room is None:
                        faults.append(f"{where}: includes {shown}, which is in no layer")
                        continue
                    if not os.path.isfile(os.path.join(root, target)):
                        faults.append(f"{where}: includes {shown}, which does not exist")
                        continue
                    mine, theirs = rooms[room], rooms[target_room]
                    if target_room != room and theirs >= mine:
                        way = "a higher layer" if theirs > mine else "another room of the same layer"
                        faults.append(f"{where}: includes {shown}: {target_room}/ (layer {theirs}) is "
                                      f"{way} than {room}/ (layer {mine})")
                        continue
                    if room in PROGRAM and target_room == "platform" and target not in PROGRAM_SEES:
                        faults.append(f"{where}: includes {shown}: the program reaches the PC only "
                                      f"through {' and '.join(sorted(PROGRAM_SEES))}")
                        continue
                    if room in NO_MACHINE and target_room == "platform":
                        faults.append(f"{where}: includes {shown}: {room}/ works without the machine")
                        continue
                    if room in HEADER_CIRCLES_ONLY and not path.endswith(".h"):
                        continue
                    if STATE_RECORD.match(target) and target_room == room and path.endswith(".cpp"):
                        continue
                    a, b = unit_of(path), unit_of(target)
                    if a != b:
                        edges.setdefault(a, {}).setdefault(b, (path, number, shown))
    for component in find_circles(edges):
        walk = circle_path(component, edges)
        steps = []
        for a, b in zip(walk, walk[1:]):
            path, number, shown = edges[a][b]
            steps.append(f"{path}:{number} includes {shown}")
        faults.append(f"{walk[0]}: circle of includes: " + "; ".join(steps))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include fault(s) against the layer order")
        return 1
    print("includes follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
