#!/usr/bin/env bash
# End-to-end through piq-script: each painting tool is chosen on the menu
# strip, colour 9 is picked in the colour window, and the tool's shape is
# drawn by mouse on the picture. Page 2 is then compared pixel by pixel with
# the shape worked out here (the line and ellipse walks redone in Python):
# freehand strokes, repeated and single lines, a filled and an outlined box
# (options set in the strip's panels), an ellipse, an ellipse filled by the
# flood fill, and the spray's square. Screenshots taken while
# a rubber band is out show its XOR preview, and the page after acceptance
# shows no trace of it. Args: BUILD_DIR SOURCE_DIR; KEEP=dir keeps the
# pictures there.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start e2e-tools "${1:-}"
need_piq_script
need_pil
program_dir

# Without the program's artwork, a stand-in whose picture colours 0..15
# all look different; its panels are empty (colour 0 is transparent).
if [[ ! -f $prog/PIQMENU.PCX ]]; then
  "$PY" - "$prog/PIQMENU.PCX" <<'PY' || { echo "FAIL: cannot make a stand-in artwork"; exit 1; }
import sys
from PIL import Image
im = Image.new("P", (256, 512), 0)
pal = []
for i in range(256):
    pal += [(i * 37) % 256, (i * 91) % 256, (i * 53) % 256]
pal[128 * 3:128 * 3 + 3] = [0, 0, 160]
pal[137 * 3:137 * 3 + 3] = [255, 255, 0]
im.putpalette(pal)
im.save(sys.argv[1])
PY
fi

"$PY" - "$BIN" "$prog" "$tmp/work" "${KEEP:-}" <<'PY'
import os, shutil, sys
from PIL import Image
from piq_e2e import ToolSteps, keep, run_piq

BIN, PROG, WORK, KEEP = sys.argv[1:5]
COLOUR = 9  # the swatch picked; drawn pixels are DAC index 128 + 9

def drawline(x1, y1, x2, y2):
    """The program's line: err starts at half the horizontal distance."""
    dx, dy = abs(x2 - x1), abs(y2 - y1)
    if dx == 0 and dy == 0:
        return [(x1, y1)]
    err = dx >> 1
    steep = dy >= dx
    if steep:
        dx, dy = dy, dx
        x1, y1, x2, y2 = y1, x1, y2, x2
    sx = 1 if x1 < x2 else -1
    sy = 1 if y1 < y2 else -1
    pts = []
    while True:
        pts.append((y1, x1) if steep else (x1, y1))
        err += dy
        if err >= dx:
            err -= dx
            y1 += sy
        x1 += sx
        if x1 == x2:
            break
    pts.append((y1, x2) if steep else (x2, y1))
    return pts

def ellipse(cx, cy, rx, ry):
    if rx == 0 or ry == 0:
        return []
    wide = ry < rx
    r = rx if wide else ry
    step = (ry * 65536) // rx if wide else (rx * 65536) // ry
    m = (ry if wide else rx) * 65536
    l = err = i = 0
    j = r
    pts = []
    while True:
        a, b = l >> 16, m >> 16
        if wide:
            pts += [(cx + j, cy + a), (cx + j, cy - a), (cx - j, cy + a), (cx - j, cy - a),
                    (cx + i, cy - b), (cx + i, cy + b), (cx - i, cy - b), (cx - i, cy + b)]
        else:
            pts += [(cx + b, cy + i), (cx + b, cy - i), (cx - b, cy + i), (cx - b, cy - i),
                    (cx + a, cy - j), (cx + a, cy + j), (cx - a, cy - j), (cx - a, cy + j)]
        err += i
        i += 1
        l += step
        if j < err:
            err -= j
            j -= 1
            m -= step
        if j < i:
            return pts

def fill4(shape, x, y, box):
    """Points 4-connected to (x, y) inside box that are not in shape."""
    x0, y0, x1, y1 = box
    seen, todo = set(), [(x, y)]
    while todo:
        p = todo.pop()
        if p in seen or p in shape or not (x0 <= p[0] <= x1 and y0 <= p[1] <= y1):
            continue
        seen.add(p)
        todo += [(p[0] + 1, p[1]), (p[0] - 1, p[1]), (p[0], p[1] + 1), (p[0], p[1] - 1)]
    return seen

class Script(ToolSteps):
    def page(self, name):
        self.to(240, 240)  # the cursor off the compared area
        self.lines.append(f"page 2 {name}.png")

def begin(tool):
    s = Script()
    s.shot("startup")
    s.choose(tool)
    s.pick_colour(COLOUR)
    return s

cases = {}

# Freehand: a press without motion, then a stroke of one move per frame.
s = begin(0)
s.to(40, 60); s.press(); s.release()
want = {(40, 60)}
s.to(50, 100); s.press("left", 1)
px, py = 50, 100
for k in range(12):
    nx, ny = px + 3, py + (1 if k % 2 else 2)
    s.lines.append(f"move {nx - px} {ny - py}"); s.frames(1)
    want |= set(drawline(nx, ny, px, py))
    px, py = nx, ny
s.x, s.y = px, py
s.release()
s.page("freehand")
cases["freehand"] = (s, want, [])

# Repeated lines: two chained lines, then a right click ends the tool.
s = begin(1)
s.to(40, 60); s.press(); s.release()
s.to(100, 80)
s.shot("line_preview")  # the preview from (40, 60), before the press takes it away
s.press(); s.release()
s.to(60, 150); s.press(); s.release()
s.to(80, 180); s.press("right"); s.release("right", 30)
want = set(drawline(40, 60, 100, 80)) | set(drawline(100, 80, 60, 150))
cases["lines"] = (s, want, [])

# Lines without repeat: the tool ends after one line, so moving on with the
# button up draws no rubber band.
s = Script()
s.shot("startup")
s.option(1, 9, 290)  # the panel's second radio button: RepeatLines off
s.pick_colour(COLOUR)
s.to(40, 60); s.press(); s.release()
s.to(100, 80); s.press(); s.release()
s.to(60, 150, 10)
s.page("single")  # a rubber band still out would run from (100, 80) to the cursor
cases["single"] = (s, set(drawline(40, 60, 100, 80)), [])

# Outlined box.
s = Script()
s.shot("startup")
s.option(2, 9, 290)  # FilledBox off
s.pick_colour(COLOUR)
s.to(40, 60); s.press(); s.release()
s.to(90, 120); s.press(); s.release()
s.page("outline")
cases["outline"] = (s, {(x, y) for x in range(40, 91) for y in range(60, 121)
                        if x in (40, 90) or y in (60, 120)}, [])

# Filled box, corners given bottom-right first.
s = begin(2)
s.to(90, 120); s.press(); s.release()
s.to(40, 60); s.frames(2); s.shot("box_preview"); s.press(); s.release()
s.page("box")
want = {(x, y) for x in range(40, 91) for y in range(60, 121)}
cases["box"] = (s, want, [])

# Ellipse, then the flood fill inside it.
s = begin(3)
s.to(80, 130); s.press(); s.release()
s.to(110, 150); s.press(); s.release()
s.page("ellipse")
outline = set(ellipse(80, 130, 30, 20))
cases["ellipse"] = (s, outline, [])
s2 = Script(); s2.lines = list(s.lines[:-1]); s2.x, s2.y = s.x, s.y
s2.open_strip()
s2.choose(9)
s2.top = 0
s2.to(80, 130); s2.press(); s2.release(); s2.frames(10)
s2.page("filled")
inside = fill4(outline, 80, 130, (0, 0, 255, 255))
cases["filled"] = (s2, outline | inside, [])

# Spray held for 200 frames: every dot in the 8 x 8 square around the point.
s = begin(10)
s.to(70, 100); s.press("left", 200); s.release()
s.page("spray")
cases["spray"] = (s, None, {(x, y) for x in range(66, 74) for y in range(96, 104)})

for name, (s, _, _) in cases.items():
    if not any(l.startswith("page 2") for l in s.lines):
        s.page(name)

def rgb(path):
    return Image.open(path).convert("RGB")

# The compared area keeps clear of the colour window (columns 0..26) and the
# coordinates window (columns 124.., lines 0..45 or 211..).
AREA = (30, 50, 118, 205)
failures = 0

def strip_open(name):
    """The strip is in view at start-up: the last 16 screen lines are not
    all the picture's background."""
    path = os.path.join(WORK, f"{name}.png")
    if not os.path.exists(path):
        return True
    im = rgb(path).load()
    back = im[128, 100]
    return any(im[x, y] != back for y in range(240, 256) for x in range(256))
for name, (s, want, square) in cases.items():
    r = run_piq(BIN, PROG, WORK, os.path.join(WORK, f"{name}.txt"), s.text())
    path = os.path.join(WORK, f"{name}.png")
    if r.returncode != 0 or not os.path.exists(path):
        print(f"FAIL: {name}: run failed ({r.returncode}) {r.stderr.decode()[:300]}")
        failures += 1
        continue
    shutil.move(os.path.join(WORK, "startup.png"), os.path.join(WORK, f"{name}_startup.png"))
    if not strip_open(f"{name}_startup"):
        print("FAIL: the menu strip is not open after start-up, so no tool can be chosen")
        sys.exit(1)
    img = rgb(path)
    px = img.load()
    back = px[AREA[2] + 2, AREA[3]]  # a picture pixel no case touches
    colour = None
    bad = []
    drawn = set()
    for y in range(AREA[1], AREA[3] + 1):
        for x in range(AREA[0], AREA[2] + 1):
            if px[x, y] != back:
                drawn.add((x, y))
                colour = colour or px[x, y]
                if px[x, y] != colour:
                    bad.append(f"({x},{y}) has a second colour {px[x, y]}")
    if want is not None:
        want_in = {p for p in want if AREA[0] <= p[0] <= AREA[2] and AREA[1] <= p[1] <= AREA[3]}
        missing, extra = sorted(want_in - drawn), sorted(drawn - want_in)
        if missing:
            bad.append(f"{len(missing)} pixels not painted, first {missing[:6]}")
        if extra:
            bad.append(f"{len(extra)} pixels painted that should not be, first {extra[:6]}")
    else:
        if not drawn:
            bad.append("no dot at all")
        if drawn - square:
            bad.append(f"dots outside the square: {sorted(drawn - square)[:6]}")
        if len(drawn) < 40:
            bad.append(f"only {len(drawn)} of 64 places of the square hit in 200 frames")
    if colour is not None and colour == back:
        bad.append("drawn in the background colour")
    for b in bad:
        print(f"FAIL: {name}: {b}")
    failures += bool(bad)
    if not bad:
        print(f"ok: {name} ({len(drawn)} pixels)")

# The previews: the line's XOR colour stands on its path while the button is
# down; the box preview leaves its corners alone.
shot = os.path.join(WORK, "line_preview.png")
if os.path.exists(shot):
    sp = rgb(shot).load()
    page = rgb(os.path.join(WORK, "lines.png")).load()
    mid = drawline(40, 60, 100, 80)[30]
    if sp[mid[0], mid[1]] == page[AREA[2] + 2, AREA[3]]:
        print(f"FAIL: line preview: nothing at {mid} while the rubber band is out")
        failures += 1
shot = os.path.join(WORK, "box_preview.png")
if os.path.exists(shot):
    sp = rgb(shot).load()
    page_back = rgb(os.path.join(WORK, "box.png")).load()[AREA[2] + 2, AREA[3]]
    if sp[65, 120] == page_back:
        print("FAIL: box preview: its bottom edge is not shown")
        failures += 1
    if sp[90, 120] != page_back:
        print("FAIL: box preview: the XOR frame changed its corner (90, 120)")
        failures += 1

keep(WORK, KEEP)
sys.exit(1 if failures else 0)
PY
status=$?
[[ $status -eq 0 ]] && echo "ok" || echo "e2e_tools: failures"
exit $status
