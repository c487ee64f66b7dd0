#!/usr/bin/env bash
# End-to-end through piq-script with the program's artwork: the program
# starts with the menu strip open; a left click on the box icon chooses it
# and closes the strip; a right click opens it again and a second one over
# the box icon expands its option panel, where "outline" is chosen; a click
# on the picture closes the strip, a click on the white swatch picks the
# colour and a box is drawn; Alt+2 shows the empty second picture and Alt+1
# brings the box back; the quit button of the last icon's panel asks the
# quit question and "yes" ends the program. Each screenshot is compared with
# the screen composed from the video memory pages as the display start of
# the menu state shows them. Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-menu "${1:-}"

# Cursor positions are worked out from the top-left corner it is first
# pushed to: (0, 16) with the strip open.
cat >"$tmp/menu.txt" <<'S'
frames 1
key enter
frames 300
shot start.png
page 0 art.png
page 2 start_p2.png
page 3 start_p3.png
# The box icon (2) on the strip: chosen, the strip slides away.
move -1000 -1000
frames 2
move 40 250
frames 2
press left
frames 2
release left
frames 30
shot closed.png
page 2 closed_p2.png
page 3 closed_p3.png
# Open the strip on the picture, expand it over the box icon.
press right
frames 2
release right
frames 30
move 0 10
frames 2
press right
frames 2
release right
frames 30
shot expanded.png
page 2 expanded_p2.png
page 3 expanded_p3.png
# "Outline": the lower radio box at (9, 290).
move -31 25
frames 2
press left
frames 2
release left
frames 5
move 20 0
frames 2
shot option.png
page 2 option_p2.png
page 3 option_p3.png
# A click on the picture closes the strip; then the white swatch (15).
move -20 -140
frames 2
press left
frames 2
release left
frames 40
move -1 -19
frames 2
press left
frames 2
release left
frames 5
# A box from (60, 60) to (120, 100).
move 52 -71
frames 2
press left
frames 2
release left
frames 2
move 60 40
frames 2
press left
frames 2
release left
frames 5
shot drawn.png
page 2 drawn_p2.png
key alt+2
frames 5
shot slot2.png
page 2 slot2_p2.png
page 4 slot2_p4.png
key alt+1
frames 5
shot back.png
# The quit button of icon 15's panel, answered yes.
press right
frames 2
release right
frames 30
move 125 165
frames 2
press right
frames 2
release right
frames 30
move -75 21
frames 2
press left
frames 2
release left
frames 5
shot quit.png
move -55 -122
frames 2
press left
frames 2
release left
frames 50
shot never.png
S
run_script menu
[[ $status -eq 0 ]] || fail "exit status $status ($err)"
[[ -f $tmp/work/never.png ]] && fail "the program was still running after yes"
expect_shots start closed expanded option drawn slot2 back quit

"$PY" - "$tmp/work" "$prog/PIQMENU.PCX" <<'PY' || failures=$((failures + 1))
import sys
from PIL import Image
from piq_e2e import dac_rgb, load_rgb

work, pcx = sys.argv[1], sys.argv[2]
pal = Image.open(pcx).getpalette()
errors = []

def img(name):
    return load_rgb(work, name)

def dac(i):
    return dac_rgb(pal, i)

def same(a, b, what):
    A, B = img(a), img(b)
    bad = sum(1 for y in range(256) for x in range(256) if A[x, y] != B[x, y])
    if bad:
        errors.append(f"{what}: {a} and {b} differ in {bad} pixels")

art = img("art")

def icon_lit(page, t):
    """Icon t of the strip on page 3 differs from the artwork in columns 0..14, not in 15."""
    p = img(page)
    lit = sum(1 for y in range(16) for x in range(16 * t, 16 * t + 15) if p[x, y] != art[x, y])
    col15 = sum(1 for y in range(16) if p[16 * t + 15, y] != art[16 * t + 15, y])
    return lit > 0 and col15 == 0

def strip_lit_only(page, t):
    p = img(page)
    for i in range(16):
        if i == t:
            continue
        if any(p[x, y] != art[x, y] for y in range(16) for x in range(16 * i, 16 * i + 16)):
            errors.append(f"{page}: icon {i} is not as drawn in the artwork")
    if not icon_lit(page, t):
        errors.append(f"{page}: icon {t} is not highlighted")

# The screen shows work-page lines top..top + 255: page 2, then from line
# 256 on page 3, where the strip and the option panel are.
def composed(name, top):
    shot = img(name)
    p2 = img(f"{name}_p2")
    p3 = img(f"{name}_p3") if top else None
    bad = 0
    for y in range(256):
        line = top + y
        for x in range(256):
            want = p2[x, line] if line < 256 else p3[x, line - 256]
            if shot[x, y] != want:
                bad += 1
    if bad:
        errors.append(f"{name}: {bad} pixels differ from the pages from line {top}")

composed("start", 16)
strip_lit_only("start_p3", 0)
composed("closed", 0)
strip_lit_only("closed_p3", 2)
composed("expanded", 44)
composed("option", 44)

# The radio marks: "filled" (upper box) first, then "outline".
def mark(name, y_work, on):
    shot = img(name)
    src_y = 170 if on else 174
    for j in range(4):
        for i in range(5):
            got, want = shot[7 + i, y_work - 44 + j], art[231 + i, src_y + j]
            if got != want:
                errors.append(f"{name}: radio mark at ({7 + i},{y_work - 44 + j}) is {got}, expected {want}")
                return
mark("expanded", 280, True)
mark("expanded", 289, False)
mark("option", 280, False)
mark("option", 289, True)

# The box, outlined in white on colour 0 of the picture.
d = img("drawn_p2")
white, back = dac(143), dac(128)
for x in range(60, 121):
    for y in (60, 100):
        if x >= 120 and y >= 100:
            continue  # the cursor stands on the end corner
        if d[x, y] != white:
            errors.append(f"drawn: box edge at ({x},{y}) is {d[x, y]}")
            break
for y in range(61, 100):
    if d[90, y] != back:
        errors.append(f"drawn: the box is filled at (90,{y})")
        break
drawn = img("drawn")
if any(drawn[x, y] != d[x, y] for y in range(256) for x in range(256)):
    errors.append("drawn: the screen is not page 2 from line 0")

# Alt+2: an empty picture, the first one kept in page 4; Alt+1: back as it was.
s2, s2p4 = img("slot2_p2"), img("slot2_p4")
if s2[90, 60] != back or s2[60, 80] != back:
    errors.append("slot2: the box is still on the screen")
if s2p4[90, 60] != white or s2p4[90, 80] != back:
    errors.append("slot2: the first picture is not in its slot page")
same("drawn", "back", "Alt+1")

# The quit question stands 80 lines below the top of the screen.
q = img("quit")
row = [q[52 + i, 80] for i in range(152)]
if row != [art[104 + i, 207] for i in range(152)]:
    errors.append("quit: no dialog at line 80")

for e in errors[:20]:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY

end_report "PASS"
