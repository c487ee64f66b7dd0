#!/usr/bin/env bash
# End-to-end through piq-script: the cursor moves over the picture and is
# drawn at 1:1 over an intact background; Escape brings up the quit question
# (one of its thirteen messages above "ARE YOU SURE?"), a press on "no"
# frames the button, the release answers no and puts the picture back, a
# second Escape asks again, and a right click on "yes" ends the program with
# exit status 0 before the script runs out; the coordinates window appears
# when the strip closes and jumps to the bottom edge when the cursor comes
# near. The screenshots are compared with screens composed from the artwork.
# Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start e2e-cursor "${1:-}"
need_piq_script
need_pil
program_dir

# Without the program's artwork, a stand-in with a distinct value in every
# pixel and a transparent diagonal through the cursor checks the same rules.
if [[ ! -f $prog/PIQMENU.PCX ]]; then
  "$PY" - "$prog/PIQMENU.PCX" <<'PY' || { echo "FAIL: cannot make a stand-in artwork"; exit 1; }
import sys
from PIL import Image
im = Image.new("P", (256, 512))
px = im.load()
for y in range(512):
    for x in range(256):
        px[x, y] = 1 + (x * 7 + y * 3) % 127
for i in range(8):
    px[218 + i, 99 + i] = 0
pal = []
for i in range(256):
    pal += [(i * 37) % 256, (i * 91) % 256, (i * 53) % 256]
pal[128 * 3:128 * 3 + 3] = [0, 0, 160]
im.putpalette(pal)
im.save(sys.argv[1])
PY
fi

# Screen positions (the cursor is first pushed to the top-left corner, so
# they hold with the strip open or closed): the cursor goes to (60, 40),
# then (147, 120) on "no", then (115, 120) on "yes".
cat >"$tmp/cursor.txt" <<'S'
frames 1
key enter
frames 400
move -1000 -1000
frames 2
move 60 40
frames 2
shot moved.png
page 0 art.png
key escape
frames 10
shot question.png
move 87 80
frames 2
press left
frames 2
shot pressed.png
release left
frames 10
shot answered.png
frames 30
key escape
frames 10
shot again.png
move -32 0
frames 2
press right
frames 2
release right
frames 50
shot never.png
S
run_script cursor
[[ $status -eq 0 ]] || fail "exit status $status ($err)"
[[ -f $tmp/work/never.png ]] && fail "the program was still running after yes"
expect_shots moved question pressed answered again

"$PY" - "$tmp/work" "$prog/PIQMENU.PCX" <<'PY' || failures=$((failures + 1))
import sys
from PIL import Image
from piq_e2e import dac_rgb, load_rgb

work, pcx = sys.argv[1], sys.argv[2]
art_idx = Image.open(pcx)
idx = art_idx.load()
pal = art_idx.getpalette()
art = load_rgb(work, "art")  # page 0 through the DAC

def shot(name):
    return load_rgb(work, name)

def dac(i):
    return dac_rgb(pal, i)

back = dac(128)  # colour 0 of the picture
errors = []

def close(a, b):
    return all(abs(p - q) <= 4 for p, q in zip(a, b))

def expect(name, img, x, y, want, what):
    got = img[x, y]
    if not close(got, want):
        errors.append(f"{name}: {what} at ({x},{y}) is {got}, expected {want}")
        return False
    return True

def cursor_at(name, img, cx, cy, margin=6):
    """The cursor picture at (cx, cy) over plain background around it."""
    bad = 0
    for y in range(cy - margin, cy + 8 + margin):
        for x in range(cx - margin, cx + 8 + margin):
            if not (0 <= x < 256 and 0 <= y < 256):
                continue
            i, j = x - cx, y - cy
            if 0 <= i < 8 and 0 <= j < 8 and idx[218 + i, 99 + j] != 0:
                want = art[218 + i, 99 + j]
            else:
                want = back
            if not expect(name, img, x, y, want, "cursor area"):
                bad += 1
                if bad > 5:
                    return

MESSAGES = ["RIGHT ON MAN, QUIT!", "QUIT PIQ+?", "LEAVING ALREADY?", "ABANDONING PIQ+ SO SOON?",
            "REENTER THE REAL WORLD?", "LEAVING YOUR VIRTUAL FRIEND", "SURE DUDE, LEAVE...",
            "DON'T LEAVE!!!", "LEAVING? WHY? WHATFOR?", "YOU ARE LEAVING PIQ+!",
            "LIFE WITHOUT PIQ IS DULL!", "LEAVE PIQ, ENTER BOREDOM!", "QUIT PIQ AND GROW OLD."]

def dialog_screen(line1):
    """The dialog as the program composes it: 152 x 49 from column 52, line 80."""
    d = {}
    def copy(sx, sy, w, h, dx, dy):  # a latch copy to dialog-relative (dx, dy)
        for j in range(h):
            for i in range(w):
                d[(dx + i, dy + j)] = art[sx + i, sy + j]
    copy(104, 207, 152, 49, 0, 0)
    copy(128, 180, 24, 26, (53 + 3) // 4 * 4 - 52, 8)
    copy(184, 180, 24, 11, (53 + 52) // 4 * 4 - 52, 35)
    copy(184, 190, 24, 11, (53 + 84) // 4 * 4 - 52, 35)
    for text, row in ((line1, 10), ("ARE YOU SURE?", 20)):
        pen = 53 + 38
        for ch in text:
            c = ord(ch)
            if c == 32:
                pen += 4
            elif 33 <= c <= 95:
                copy(4 * (c - 33), 45, 4, 7, pen // 4 * 4 - 52, row)
                pen += 4
    return d

def dialog_matches(img, cursor=None):
    """The quit message shown, or None; the 8 x 8 cursor at `cursor` is skipped."""
    def skip(x, y):
        return cursor and 0 <= x - cursor[0] < 8 and 0 <= y - cursor[1] < 8
    for m in MESSAGES:
        d = dialog_screen(m)
        if all(skip(52 + x, 80 + y) or close(img[52 + x, 80 + y], v) for (x, y), v in d.items()):
            return m
    return None

moved = shot("moved")
cursor_at("moved", moved, 60, 40)

q = shot("question")
m1 = dialog_matches(q)
if not m1:
    errors.append("question: the dialog does not match any quit message")
cursor_at("question", q, 60, 40)

p = shot("pressed")
# The press on "no" frames it one pixel outside the button (136..159, 115..125).
for x in range(136, 160):
    expect("pressed", p, x, 115, dac(22), "highlight frame")
for y in range(115, 126):
    expect("pressed", p, 159, y, dac(22), "highlight frame")

a = shot("answered")
# The picture under the dialog is back; only the cursor remains, on "no".
bad = 0
for y in range(80, 129):
    for x in range(52, 204):
        i, j = x - 147, y - 120
        if 0 <= i < 8 and 0 <= j < 8:
            continue
        if not expect("answered", a, x, y, back, "restored picture"):
            bad += 1
            if bad > 5:
                break
    if bad > 5:
        break
cursor_at("answered", a, 147, 120, margin=2)

g = shot("again")
if not dialog_matches(g, cursor=(147, 120)):
    errors.append("again: the second Escape brought no quit question")

for e in errors[:20]:
    print("FAIL:", e)
print(f"messages: first '{m1}'")
sys.exit(1 if errors else 0)
PY

# --- The coordinates window in the running program: a left click on the
# picture closes the strip that start-up opened and shows the window at the
# top (tool 0); the cursor in the margin left of it sends it to the bottom
# edge, where its last line falls off the page.
cat >"$tmp/coord.txt" <<'S'
frames 1
key enter
frames 400
move -1000 -1000
frames 2
move 60 40
frames 2
press left
frames 2
release left
frames 60
shot coord_top.png
page 0 art.png
move 62 -26
frames 5
shot coord_bottom.png
S
run_script coord
[[ $status -eq 0 ]] || fail "coord: exit status $status ($err)"
"$PY" - "$tmp/work" <<'PY' || failures=$((failures + 1))
import sys
from piq_e2e import load_rgb
work = sys.argv[1]
art = load_rgb(work, "art")
errors = []

def glyph_ok(img, ch, x, y):
    sx = 4 * (ord(ch) - 33)
    return all(img[x + i, y + r] == art[sx + i, 45 + r] for r in range(7) for i in range(4))

def text_ok(img, s, x, y):
    return all(glyph_ok(img, c, x + 4 * k, y) for k, c in enumerate(s))

def window_ok(name, img, wy, lines, cursor=None):
    bad = 0
    for y in range(lines):
        for x in range(132):
            if 4 <= x < 40 and 5 <= y < 40:
                continue  # loupe
            if any(a <= x < a + 12 for a in (56, 84)) or 112 <= x < 116:
                if any(b <= y < b + 7 for b in (6, 19, 32)):
                    continue  # numbers
            if cursor and 0 <= 124 + x - cursor[0] < 8 and 0 <= wy + y - cursor[1] < 8:
                continue
            if img[124 + x, wy + y] != art[104 + x, 52 + y]:
                bad += 1
    if bad:
        errors.append(f"{name}: {bad} pixels of the window differ from its artwork")

top = load_rgb(work, "coord_top")
window_ok("top", top, 0, 46)
for s, x, y in (("060", 180, 6), ("056", 208, 6), ("000", 180, 19), ("000", 208, 32), ("1", 236, 32)):
    if not text_ok(top, s, x, y):
        errors.append(f"top: no '{s}' at ({x},{y})")
back = top[100, 150]
if top[124, 46] != back:
    errors.append("top: the window reaches below line 45")

bottom = load_rgb(work, "coord_bottom")
window_ok("bottom", bottom, 211, 45)
for s, x, y in (("122", 180, 217), ("030", 208, 217)):
    if not text_ok(bottom, s, x, y):
        errors.append(f"bottom: no '{s}' at ({x},{y})")
bad = sum(1 for y in range(46) for x in range(124, 256)
          if not (0 <= x - 122 < 8 and 0 <= y - 30 < 8) and bottom[x, y] != back)
if bad:
    errors.append(f"bottom: {bad} pixels at the top edge were not put back")
for e in errors[:20]:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY

end_report "ok"
