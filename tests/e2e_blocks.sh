#!/usr/bin/env bash
# End-to-end through piq-script with the program's artwork: the block tools
# worked by mouse on a picture of three boxes. Tool 5 picks a rectangle up
# at its corner, stamps it once over the original (colour 0 left out) and
# leaves a trail of stamps while the button is held; tool 4 stretches a
# rectangle straight and mirrored (transparent copies on) and, with the
# option switched off in its panel, opaque and unmirrored; tool 7 shifts a
# rectangle round by clicks on its panel's arrows, once in the picture's
# middle and once under the panel itself. Page 2 is compared pixel by pixel
# with the page before the operation transformed here in Python; screenshots
# taken while a copy floats, a scaled copy is dragged and the panel is open
# show them. Args: BUILD_DIR SOURCE_DIR; KEEP=dir keeps the pictures there.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-blocks "${1:-}"

"$PY" - "$BIN" "$prog" "$tmp/work" "${KEEP:-}" <<'PY'
import os, sys
from PIL import Image
from piq_e2e import ToolSteps, keep, run_piq

BIN, PROG, WORK, KEEP = sys.argv[1:5]
PANEL_X, PANEL_Y = 104, 219  # the rotate panel
ARROWS = {"up": (23, 15), "left": (10, 20), "down": (23, 25), "right": (36, 20)}

class Script(ToolSteps):
    def box(self, colour, x1, y1, x2, y2):
        self.pick_colour(colour)
        self.to(x1, y1); self.press(); self.release()
        self.to(x2, y2); self.press(); self.release()
    def select(self, x1, y1, x2, y2):
        self.to(x1, y1); self.press(); self.release()
        self.to(x2, y2); self.press(); self.release()
    def page(self, name, park=(240, 150)):
        self.to(*park)  # the cursor off the compared area
        self.lines.append(f"page 2 {name}.png")

def base():
    """Three filled boxes: colour 9 with colour 12 inside it, and colour 12
    low on the picture, where the rotate panel will open."""
    s = Script()
    s.choose(2)
    s.box(9, 40, 60, 59, 79)
    s.box(12, 45, 65, 52, 72)
    s.box(12, 95, 205, 120, 240)
    return s

def rgb(name):
    return Image.open(os.path.join(WORK, name + ".png")).convert("RGB")

def run(name, s):
    return run_piq(BIN, PROG, WORK, os.path.join(WORK, name + ".txt"), s.text()).returncode == 0

# The operations redone on the picture before them.
def copy(before, sel, grip, stamps, transparent, zero):
    x1, y1, x2, y2 = sel
    after = dict(before)
    ox, oy = grip[0] - x1, grip[1] - y1
    for sx, sy in stamps:
        for c in range(x2 - x1):
            for r in range(y2 - y1):
                v = before[(x1 + c, y1 + r)]
                if not (transparent and v == zero):
                    after[(sx - ox + c, sy - oy + r)] = v
    return after

def stretch(before, sel, anchor, corner, transparent, zero):
    x1, y1, x2, y2 = sel
    w, h = x2 - x1 + 1, y2 - y1 + 1
    src = lambda c, r: before[(x1 + 1 + c, y1 + r)]  # one column right of the corner
    (ax, ay), (cx, cy) = anchor, corner
    after = dict(before)
    if transparent:
        W, H = abs(cx - ax) % 254, abs(cy - ay) % 254
        xs, ys = (w << 16) // W, (h << 16) // H
        x0, sx = ((w << 16) - xs, -xs) if ax > cx else (0, xs)
        y0, sy = ((h << 16) - ys, -ys) if ay > cy else (0, ys)
        left, top = min(ax, cx), min(ay, cy)
        for m in range(W):
            for k in range(H):
                v = src((x0 + m * sx) >> 16, (y0 + k * sy) >> 16)
                if v != zero:
                    after[(left + 1 + m, top + k)] = v
    else:
        left, top = min(ax, cx), min(ay, cy)
        W, H = abs(cx - ax), abs(cy - ay)
        xs, ys = (w << 16) // (W + 1), (h << 16) // (H + 1)
        for m in range(1, W + 1):
            for k in range(H):
                after[(left + m, top + k)] = src((m * xs) >> 16, (k * ys) >> 16)
    return after

def rotate(before, sel, dx, dy):
    x1, y1, x2, y2 = sel
    w, h = x2 - x1 + 1, y2 - y1 + 1
    after = dict(before)
    for x in range(x1, x2 + 1):
        for y in range(y1, y2 + 1):
            after[(x, y)] = before[(x1 + (x - x1 - dx) % w, y1 + (y - y1 - dy) % h)]
    return after

cases = []

# Copy: the selection (36,56)-(60,80) gives a 24 x 24 copy with four lines
# and columns of background above and left of the colour-9 box; picked up
# at its corner, stamped with its corner at (50, 70) over the original, then
# held down at (60, 120) and moved four times by (3, 1).
s = base(); s.open_strip(); s.choose(5)
s.page("copy_before"); s.to(36, 56)
s.select(36, 56, 60, 80)
s.click(36, 56)
s.to(50, 70); s.press(); s.release()
s.to(60, 120); s.press("left", 1)
for _ in range(4):
    s.lines.append("move 3 1"); s.frames(1)
s.x, s.y = 72, 124
s.frames(1); s.release()
s.to(100, 160); s.shot("copy_floating")
s.press("right"); s.release("right", 10)
s.page("copy")
cases.append(("copy", s, lambda b, z: copy(b, (36, 56, 60, 80), (36, 56),
                                           [(50, 70)] + [(60 + 3 * k, 120 + k) for k in range(5)], True, z),
              (30, 50, 118, 205)))

# Stretch, straight: the 25 x 25 rectangle (36,56)-(60,80) into 40 x 80 from
# the anchor (70, 100).
for name, anchor, corner in [("stretch", (70, 100), (110, 180)), ("mirror", (110, 180), (70, 100))]:
    s = base(); s.open_strip(); s.choose(4)
    s.page(name + "_before"); s.to(36, 56)
    s.select(36, 56, 60, 80)
    s.click(*anchor)
    s.to(*corner)
    s.to((anchor[0] + corner[0]) // 2, (anchor[1] + corner[1]) // 2)
    s.to(*corner)
    s.shot(name + "_drag")
    s.click(*corner)
    s.page(name)
    cases.append((name, s, lambda b, z, a=anchor, c=corner: stretch(b, (36, 56, 60, 80), a, c, True, z),
                  (30, 50, 118, 205)))

# Stretch with transparent copies off (the second radio box of the tool's
# panel): dragged left of and below the anchor, and still not mirrored.
s = base(); s.open_strip(); s.option(4, 9, 290)
s.page("opaque_before"); s.to(36, 56)
s.select(36, 56, 60, 80)
s.click(110, 100)
s.to(70, 180)
s.click(70, 180)
s.page("opaque")
cases.append(("opaque", s, lambda b, z: stretch(b, (36, 56, 60, 80), (110, 100), (70, 180), False, z),
              (30, 50, 118, 205)))

def arrow(s, name, clicks):
    ax, ay = ARROWS[name]
    s.to(PANEL_X + ax, PANEL_Y + ay)
    for _ in range(clicks):
        s.press("left", 1)  # one pass with the button down: one pixel
        s.release("left", 3)

# Rotate: three pixels left and two up, then the panel closed with the
# right button (the main loop opens the strip for it).
for name, sel, moves, shift, area in [
        ("rotate", (40, 60, 55, 75), [("left", 3), ("up", 2)], (-3, -2), (30, 50, 118, 205)),
        ("rotate_under_panel", (90, 200, 130, 250), [("down", 2), ("right", 1)], (1, 2), (88, 198, 132, 252))]:
    s = base(); s.open_strip(); s.choose(7)
    s.page(name + "_before", (240, 100)); s.to(sel[0], sel[1])
    s.select(*sel)
    for a, n in moves:
        arrow(s, a, n)
    s.shot(name + "_panel")
    s.to(240, 100)
    s.press("right"); s.release("right", 30)
    s.shot(name + "_closed")
    s.lines.append(f"page 2 {name}.png")
    cases.append((name, s, lambda b, z, sel=sel, d=shift: rotate(b, sel, d[0], d[1]), area))

failures = 0
for name, s, op, area in cases:
    if not run(name, s):
        print(f"FAIL: {name}: the run failed"); failures += 1; continue
    b_img, a_img = rgb(name + "_before"), rgb(name)
    bp, ap = b_img.load(), a_img.load()
    before = {(x, y): bp[x, y] for x in range(256) for y in range(256)}
    zero = bp[100, 150]  # colour 0 of the picture: no box there
    want = op(before, zero)
    x1, y1, x2, y2 = area
    bad = [(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1) if ap[x, y] != want[(x, y)]]
    changed = sum(1 for y in range(y1, y2 + 1) for x in range(x1, x2 + 1) if want[(x, y)] != before[(x, y)])
    if bad:
        print(f"FAIL: {name}: {len(bad)} pixels differ, first {bad[:6]}"); failures += 1
    elif changed == 0:
        print(f"FAIL: {name}: the operation changes nothing here, so it proves nothing"); failures += 1
    else:
        print(f"ok: {name} ({changed} pixels changed)")

# While the panel is open it stands over the picture at its place.
for name in ("rotate_panel", "rotate_under_panel_panel"):
    p = os.path.join(WORK, name + ".png")
    if os.path.exists(p):
        im = rgb(name).load()
        before = rgb(name.rsplit("_panel", 1)[0] + "_before").load()
        same = sum(1 for x in range(PANEL_X, PANEL_X + 48) for y in range(PANEL_Y, PANEL_Y + 10)
                   if im[x, y] == before[x, y])
        if same > 48 * 10 // 2:
            print(f"FAIL: {name}: no panel at ({PANEL_X}, {PANEL_Y})"); failures += 1

keep(WORK, KEEP)
sys.exit(1 if failures else 0)
PY
status=$?
[[ $status -eq 0 ]] && echo "ok" || echo "e2e_blocks: failures"
exit $status
