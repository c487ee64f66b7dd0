#!/usr/bin/env bash
# End-to-end through piq-script: the keys of the main loop. A tool key with
# the strip open leaves the same screen as a click on the tool's icon (the
# strip closed, the coordinates window shown, the highlight on the new icon
# when the strip opens again); with the strip closed a key changes the tool
# and the coordinates window comes or goes with it. U, then two clicks,
# draw a box; with another bank chosen in the colour window, I over the box
# takes its colour and its bank back; L, then two clicks, draw a line in that
# colour, and a quick right click ends the line tool and opens the strip.
# The fill panel's PATTERN FILL, then G and a click on the box,
# chequers it with the new colour on the pixels whose x + y is even, the
# others keeping the box's colour, and the rest of the page untouched; one
# undo takes it back.
# Args: BUILD_DIR SOURCE_DIR; KEEP=dir keeps the pictures there.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-keys "${1:-}"

"$PY" - "$BIN" "$prog" "$tmp/work" "${KEEP:-}" <<'PY'
import os, sys
from PIL import Image
from piq_e2e import ToolSteps, dac_rgb, keep, run_piq_or_exit

BIN, PROG, WORK, KEEP = sys.argv[1:5]
pal8 = Image.open(os.path.join(PROG, "PIQMENU.PCX")).getpalette()
failures = 0

def fail(msg):
    global failures
    print(f"FAIL: {msg}")
    failures += 1

def run(name, s):
    run_piq_or_exit(BIN, PROG, WORK, os.path.join(WORK, f"{name}.txt"), s.text())

def rgb(name):
    return Image.open(os.path.join(WORK, f"{name}.png")).convert("RGB")

# 1. A key with the strip open against a click on the icon: both then open
# the strip again over the picture and show the same screen.
for how in ("key", "click"):
    s = ToolSteps()
    if how == "key":
        s.key("u")
        s.frames(20)
        s.top, s.y = 0, s.y
    else:
        s.choose(2)
        s.to(128, 128)
    s.to(128, 128)
    s.shot(f"closed_{how}")
    s.click(128, 128, "right")
    s.frames(20)
    s.shot(f"reopened_{how}")
    run(f"strip_{how}", s)
for name in ("closed", "reopened"):
    a, b = rgb(f"{name}_key"), rgb(f"{name}_click")
    if a.tobytes() != b.tobytes():
        fail(f"{name}: the screen after the key differs from the one after a click on the icon")

# 2. With the strip closed: R (no coordinates window) takes the window away,
# B brings it back.
s = ToolSteps()
s.choose(0)
s.to(60, 150)
s.shot("tool_b")
s.key("r"); s.shot("tool_r")
s.key("b"); s.shot("tool_b_again")
run("closed_keys", s)
b, r, b2 = rgb("tool_b"), rgb("tool_r"), rgb("tool_b_again")
coord = (200, 20)  # inside the coordinates window at the top right
if b.getpixel(coord) == r.getpixel(coord):
    fail("R with the strip closed leaves the coordinates window shown")
if b.tobytes() != b2.tobytes():
    fail("B after R does not bring back the screen of the freehand tool")

# 3. Box, colour taken with I across banks, line, pattern fill.
BOX = (40, 60, 90, 120)
LINE = ((40, 150), (100, 180))
s = ToolSteps()
s.key("u"); s.frames(20); s.top = 0
s.pick_colour(9)
s.to(BOX[0], BOX[1]); s.press(); s.release()
s.to(BOX[2], BOX[3]); s.press(); s.release()
s.frames(4)
s.home(); s.click(21, 8 + 16 + 3)  # bank 2 in the bank panel
s.pick_colour(3)                    # colour 3 of bank 2
s.to(60, 90); s.key("i")            # over the box: colour 9 of bank 0
s.key("l")
s.to(*LINE[0]); s.press(); s.release()
s.to(*LINE[1]); s.press(); s.release()
s.press("right", 2); s.release("right", 30)  # a quick one ends the line tool and opens the strip
s.shot("line_ended")
s.to(240, 240); s.lines.append("page 2 drawn.png")
# PATTERN FILL in the fill panel (its second radio button), then G.
s.option(9, 9, 290)
s.pick_colour(5)
s.key("g")
s.to(60, 90); s.press(); s.release(); s.frames(6)
s.to(240, 240); s.lines.append("page 2 chequer.png")
s.key("ctrl+z"); s.lines.append("page 2 undone.png")
run("draw", s)

ended = rgb("line_ended")
if len({ended.getpixel((x, 248)) for x in range(256)}) < 3:
    fail("a quick right click that ends the line tool does not open the strip")
colour9 = dac_rgb(pal8, 137)
colour5 = dac_rgb(pal8, 133)
drawn, chequer = rgb("drawn"), rgb("chequer")
back = drawn.getpixel((200, 200))
box = {(x, y) for x in range(BOX[0], BOX[2] + 1) for y in range(BOX[1], BOX[3] + 1)}
bad = [p for p in box if drawn.getpixel(p) != colour9]
if bad:
    fail(f"the box is not in colour 9 of bank 0 at {len(bad)} pixels, first {sorted(bad)[:4]}")
line_colours = {drawn.getpixel(p) for p in [LINE[0], LINE[1], (70, 165)]}
if line_colours != {colour9}:
    fail(f"the line after I is in {line_colours}, not the box's colour {colour9}")
want = {p: (colour5 if (p[0] + p[1]) % 2 == 0 else colour9) for p in box}
bad = [p for p, c in want.items() if chequer.getpixel(p) != c]
if bad:
    fail(f"the pattern fill is no chequer at {len(bad)} pixels of the box, first {sorted(bad)[:4]}")
outside = [(x, y) for x in range(30, 130) for y in range(50, 200)
           if (x, y) not in box and chequer.getpixel((x, y)) != drawn.getpixel((x, y))]
if outside:
    fail(f"the pattern fill changed {len(outside)} pixels outside the box, first {outside[:4]}")
# Away from the colour window and the coordinates window, whose marks and
# numbers moved meanwhile.
undone = rgb("undone")
if any(undone.getpixel((x, y)) != drawn.getpixel((x, y)) for x in range(30, 256) for y in range(50, 212)):
    fail("one undo does not take the chequered fill back")
if failures == 0:
    print("ok: tool keys, I across banks, the chequered fill")
keep(WORK, KEEP)
sys.exit(1 if failures else 0)
PY
status=$?
[[ $status -eq 0 ]] && echo "ok" || echo "e2e_keys: failures"
exit $status
