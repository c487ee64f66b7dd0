#!/usr/bin/env bash
# End-to-end through piq-script: the zoom icon is chosen on the strip and
# the window slides in at the right; white is picked in its palette row,
# pixels are painted by clicks and a held stroke in the 4x view, the factor
# goes to 8 and a pixel is painted there, the grid is switched off, an arrow
# scrolls the view, the factor goes to 2, a click outside switches follow
# mode on and the view follows the cursor down until the window changes
# sides, a second click switches it off, a pixel is painted from the left,
# and a right click closes the window. Each screenshot is compared pixel by
# pixel with the screen worked out here: the picture with the painted
# pixels, the view frame in XOR, the window's artwork with the colour mark,
# and the view magnified from the picture with or without grid lines. After
# closing, page 2 holds only the painted pixels: no trace of the window or
# the frame. Args: BUILD_DIR SOURCE_DIR; KEEP=dir keeps the pictures there.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-zoom "${1:-}"

"$PY" - "$BIN" "$prog" "$tmp/work" "${KEEP:-}" <<'PY'
import os, sys
from PIL import Image
from piq_e2e import Steps, dac_rgb, keep, run_piq_or_exit

BIN, PROG, WORK, KEEP = sys.argv[1:5]
art_img = Image.open(os.path.join(PROG, "PIQMENU.PCX"))
art = art_img.load()
pal8 = art_img.getpalette()

BACK = 128           # the picture starts in colour 0 of bank 0
WHITE = 128 + 15     # swatch 15 of the palette row
GRID = 66
ZOOM_Y = 99          # the window's top line while it is open
RIGHT, LEFT = 152, 0
VIEW = {2: 48, 4: 24, 8: 12, 16: 6}
BUTTONS = {          # the rectangles' centres, relative to the window
    2: (12, 134), 4: (25, 134), 8: (12, 144), 16: (25, 144),
    "right": (88, 139), "grid": (38, 144),
}

s = Steps()
painted = set()
checks = []          # (shot, state) pairs
state = dict(factor=4, grid=True, vx=0, vy=0, zx=RIGHT, colour=BACK)

def w(x, y):
    """Screen point of window point (x, y)."""
    return state["zx"] + x, ZOOM_Y + y

def cell(c, r, corner=(1, 1)):
    """The screen point inside view cell (c, r) of the current factor."""
    f = state["factor"]
    return w(4 + f * c + corner[0], 20 + f * r + corner[1])

def paint(c, r):
    painted.add((state["vx"] + c, state["vy"] + r))

def shot(name):
    s.frames(3)
    s.shot(name)
    checks.append((name, dict(state), set(painted), (s.x, s.y)))

# The zoom icon; the strip closes and the window slides up from the bottom.
s.home()
s.click(16 * 11 + 8, 262)
s.frames(40)
s.top, s.y = 0, 255
shot("open")

s.click(*w(4 + 6 * 15 + 3, 8))
state["colour"] = WHITE
s.click(*cell(2, 3)); paint(2, 3)
# A held stroke over four cells: the button is down at every poll.
s.to(*cell(5, 1)); s.press("left", 1)
for c in range(6, 9):
    s.lines.append("move 4 0"); s.frames(1)
    s.x += 4
s.release()
for c in range(5, 9):
    paint(c, 1)
shot("painted")

s.click(*w(*BUTTONS[8])); state["factor"] = 8
s.click(*cell(1, 1)); paint(1, 1)
shot("eight")

s.click(*w(*BUTTONS["grid"])); state["grid"] = False
shot("nogrid")

# The arrow held for a few frames: one step at the press, the pause, then one
# step per frame while the button is still read down.
s.to(*w(*BUTTONS["right"])); s.press("left", 4); s.release("left", 20)
state["vx"] = 4
s.click(*cell(0, 0)); paint(0, 0)
shot("scrolled")

s.click(*w(*BUTTONS[2])); state["factor"] = 2
shot("two")

# Follow mode: a click outside the window, the view's corner at the cursor;
# down at (120, 120) the rectangle comes under the window, which parks left.
s.click(60, 40)
state["vx"], state["vy"] = 60, 40
shot("follow")
s.to(120, 120, 4)
state["vx"], state["vy"], state["zx"] = 120, 120, LEFT
shot("followed")
s.click(120, 120)  # follow off again
s.click(*cell(10, 5)); paint(10, 5)
shot("left")

s.to(200, 30)
s.press("right"); s.release("right", 30)
s.to(240, 200)
s.lines.append("page 2 closed.png")

run_piq_or_exit(BIN, PROG, WORK, os.path.join(WORK, "zoom.txt"), s.text())

def expected(st, paint_set):
    """The screen as DAC indices; None where the cursor may stand."""
    pic = {(x, y): BACK for y in range(256) for x in range(256)}
    for p in paint_set:
        pic[p] = WHITE
    scr = dict(pic)
    f, vx, vy, n = st["factor"], st["vx"], st["vy"], VIEW[st["factor"]]
    # The XOR frame, its corners untouched.
    edge = set()
    for x in range(vx + 1, vx + n - 1):
        edge |= {(x, vy), (x, vy + n - 1)}
    for y in range(vy + 1, vy + n - 1):
        edge |= {(vx, y), (vx + n - 1, y)}
    for p in edge:
        scr[p] = pic[p] ^ 15
    zx = st["zx"]
    for y in range(157):
        for x in range(104):
            scr[(zx + x, ZOOM_Y + y)] = art[x, 89 + y]
    c = st["colour"] - BACK
    for x in range(6 * c + 3, 6 * c + 10):
        scr[(zx + x, ZOOM_Y + 4)] = scr[(zx + x, ZOOM_Y + 15)] = 15
    for y in range(4, 16):
        scr[(zx + 6 * c + 3, ZOOM_Y + y)] = scr[(zx + 6 * c + 9, ZOOM_Y + y)] = 15
    for j in range(96):
        for i in range(96):
            src = pic[(vx + i // f, vy + j // f)]
            a, b = i % f, j % f
            if st["grid"]:
                on = (a == 0 and b == 0) if f == 2 else (a < f - 1 and b < f - 1)
                v = src if on else GRID
            else:
                v = src
            scr[(zx + 4 + i, ZOOM_Y + 20 + j)] = v
    return scr

failures = 0
for name, st, paint_set, (cx, cy) in checks:
    path = os.path.join(WORK, f"{name}.png")
    if not os.path.exists(path):
        print(f"FAIL: {name}: no screenshot")
        failures += 1
        continue
    px = Image.open(path).convert("RGB").load()
    scr = expected(st, paint_set)
    bad = [(x, y) for (x, y), v in scr.items()
           if not (cx <= x < cx + 8 and cy <= y < cy + 8) and px[x, y] != dac_rgb(pal8, v)]
    if bad:
        print(f"FAIL: {name}: {len(bad)} pixels differ from the expected screen, first {sorted(bad)[:6]}")
        failures += 1
    else:
        print(f"ok: {name}")

# Closed: the picture has the painted pixels and nothing else of the window
# or the frame. The colour window is back at the top left, the cursor where
# the script left it.
path = os.path.join(WORK, "closed.png")
if os.path.exists(path):
    px = Image.open(path).convert("RGB").load()
    bad = []
    for y in range(256):
        for x in range(30, 256):
            if 240 <= x < 248 and 200 <= y < 208:
                continue
            want = WHITE if (x, y) in painted else BACK
            if px[x, y] != dac_rgb(pal8, want):
                bad.append((x, y))
    if bad:
        print(f"FAIL: closed: {len(bad)} pixels of page 2 are not the painted picture, first {bad[:6]}")
        failures += 1
    else:
        print(f"ok: closed ({len(painted)} painted pixels)")
else:
    print("FAIL: no page 2 after closing")
    failures += 1

keep(WORK, KEEP)
sys.exit(1 if failures else 0)
PY
status=$?
[[ $status -eq 0 ]] && echo "ok" || echo "e2e_zoom: failures"
exit $status
