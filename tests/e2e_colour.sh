#!/usr/bin/env bash
# End-to-end through piq-script: the freehand icon is chosen on the strip,
# a swatch and a bank are picked in the colour window, a right click on a
# swatch opens the colour editor, its red plus and the green slider's right
# end change that entry, a right click closes it, the edited colour is picked
# and a stroke is drawn with it. Each screenshot is compared with the screen
# composed from the artwork and its palette: the colour window with the
# bank's swatches and its marks, the editor with its bars and preview, the
# DAC entry in MSX levels, the stroke, and the rest of the picture untouched.
# Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-colour "${1:-}"

# Cursor positions (the first move pushes it to the top-left corner of the
# view, (0, 16) with the strip open): (8, 266) the freehand icon; with the
# strip closed (8, 36) swatch 3; (20, 27) bank 2; (8, 52) swatch 5, whose
# editor opens at (18, 40); (88, 48) its red plus; (81, 58) the green
# slider's right end; (8, 52) swatch 5 again; a stroke from (100, 150) to
# (140, 150); (5, 3) the handle, dragged to the bottom right, where the
# window stops at (238, 119); (245, 250) its lowest swatch, whose editor opens
# left of the window at line 219.
cat >"$tmp/colour.txt" <<'S'
frames 1
key enter
frames 400
move -1000 -1000
frames 2
move 8 250
frames 2
press left
frames 2
release left
frames 30
shot closed.png
move 0 -219
frames 2
press left
frames 2
release left
frames 3
shot colour.png
move 12 -9
frames 2
press left
frames 2
release left
frames 3
shot bank.png
move -12 25
frames 2
press right
frames 2
release right
frames 3
shot editor.png
move 80 -4
frames 2
press left
frames 2
release left
frames 3
move -7 10
frames 2
press left
frames 2
release left
frames 3
shot edited.png
press right
frames 2
release right
frames 3
shot shut.png
move -73 -6
frames 2
press left
frames 2
release left
frames 3
move 92 98
frames 2
press left
frames 2
move 10 0
frames 2
move 10 0
frames 2
move 10 0
frames 2
move 10 0
frames 2
release left
frames 5
shot drawn.png
move -135 -147
frames 2
press left
frames 2
move 300 300
frames 2
move 1 1
frames 2
release left
frames 6
shot dragged.png
move -10 -5
frames 2
press right
frames 2
release right
frames 3
shot low.png
press right
frames 2
release right
frames 3
S
run_script colour
[[ $status -eq 0 ]] || fail "exit status $status ($err)"
expect_shots closed colour bank editor edited shut drawn dragged low
[[ $failures -eq 0 ]] || exit 1

"$PY" - "$tmp/work" "$prog/PIQMENU.PCX" <<'PY' || failures=$((failures + 1))
import sys
from PIL import Image
from piq_e2e import load_rgb, screen_rgb

work, pcx = sys.argv[1], sys.argv[2]
art_img = Image.open(pcx)
art = art_img.load()
pal8 = art_img.getpalette()
# The loader divides the file's 8-bit components by 4.
DAC = [[v >> 2 for v in pal8[3 * i:3 * i + 3]] for i in range(256)]
errors = []

class Screen:
    """The expected screen as DAC indices; None where nothing is expected."""
    def __init__(self):
        self.px = {(x, y): 128 for y in range(256) for x in range(256)}
    def put(self, x, y, v, transparent=False):
        if transparent and v == 0:
            return
        if 0 <= x < 256 and 0 <= y < 256:
            self.px[(x, y)] = v
    def art(self, sx, sy, w, h, dx, dy, transparent=False, recolour=None):
        for j in range(h):
            for i in range(w):
                v = art[sx + i, sy + j]
                if recolour:
                    v = recolour(sx + i, sy + j, v)
                self.put(dx + i, dy + j, v, transparent)
    def frame(self, x1, y1, x2, y2, v):
        for x in range(x1, x2 + 1):
            self.put(x, y1, v); self.put(x, y2, v)
        for y in range(y1, y2 + 1):
            self.put(x1, y, v); self.put(x2, y, v)
    def box(self, x1, y1, x2, y2, v):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, v)
    def skip(self, x1, y1, x2, y2):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.px.pop((x, y), None)

def colour_window(s, bank, colour, px=0, py=0):
    """List panel at (px, py), the bank panel beside it, as the program draws them."""
    def swatches(x, y, v):  # the program paints the artwork's swatch boxes
        if 240 <= x <= 253 and 61 <= y <= 188 and (y - 61) % 8 <= 6:
            return 128 + 16 * bank + (y - 61) // 8
        return v
    def marks(x, y, v):  # and the bank marks: 22 the current bank, 66 the others
        on_frame = lambda b: (229 <= x <= 236 and y in (99 + 8 * b, 107 + 8 * b)) or \
                             (x in (229, 236) and 99 + 8 * b <= y <= 107 + 8 * b)
        if any(on_frame(b) for b in range(8)):
            return 22 if on_frame(bank) else 66
        return v
    s.art(238, 52, 18, 137, px, py, True, swatches)
    s.frame(px + 1, py + 8 * (colour + 1), px + 16, py + 8 * (colour + 1) + 8, 15)
    bx = px + 17 if px + 26 < 256 else px - 9
    s.art(228, 98, 10, 67, bx, py + 8, True, marks)

def editor(s, x0, y0, index, levels, erased=()):
    s.art(0, 52, 104, 37, x0, y0, True)
    # The preview: the area of one colour around (88, 15), filled with the entry.
    seed = art[88, 52 + 15]
    todo, seen = [(88, 15)], set()
    while todo:
        x, y = todo.pop()
        if (x, y) in seen or not (0 <= x < 104 and 0 <= y < 37) or art[x, 52 + y] != seed:
            continue
        seen.add((x, y))
        s.put(x0 + x, y0 + y, index)
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    for top, colour, level in zip((6, 16, 26), (22, 26, 24), levels):
        s.box(x0 + 27, y0 + top, x0 + 60, y0 + top + 4, 66)
        for k in range(level):
            s.box(x0 + 27 + 5 * k, y0 + top, x0 + 30 + 5 * k, y0 + top + 4, colour)
    for (x1, y1, x2, y2) in erased:  # highlight frames erased in the panel colour
        s.frame(x0 + x1 - 1, y0 + y1 - 1, x0 + x2 + 1, y0 + y2 + 1, 66)

def coord_and_cursor(s, cursor):
    s.skip(124, 0, 255, 45)  # the coordinates window: its numbers and loupe vary
    if cursor:
        s.skip(cursor[0], cursor[1], cursor[0] + 7, cursor[1] + 7)

def compare(name, s):
    img = load_rgb(work, name)
    bad = 0
    for (x, y), v in sorted(s.px.items(), key=lambda p: (p[0][1], p[0][0])):
        want = screen_rgb(DAC[v])
        if img[x, y] != want:
            bad += 1
            if bad <= 6:
                errors.append(f"{name}: ({x},{y}) is {img[x, y]}, expected {want} (index {v})")
    if bad > 6:
        errors.append(f"{name}: {bad} pixels differ in all")

# Start-up palette entry 165 (colour 5 of bank 2) in levels; the editor
# writes it back as levels x 9, red one up, green at the slider's end 7.
lv = [c // 9 for c in DAC[165]]
edited = [min(7, lv[0] + 1), 7, lv[2]]

s = Screen(); colour_window(s, 0, 0); coord_and_cursor(s, (8, 255)); compare("closed", s)
s = Screen(); colour_window(s, 0, 3); coord_and_cursor(s, (8, 36)); compare("colour", s)
s = Screen(); colour_window(s, 2, 3); coord_and_cursor(s, (20, 27)); compare("bank", s)

# The editor hides the coordinates window: its place shows the picture.
DAC[165] = [9 * l for l in lv]
s = Screen(); colour_window(s, 2, 3); editor(s, 18, 40, 165, lv); s.skip(8, 52, 15, 59); compare("editor", s)
DAC[165] = [9 * l for l in edited]
s = Screen(); colour_window(s, 2, 3)
editor(s, 18, 40, 165, edited, erased=[(65, 4, 76, 12)])
s.skip(81, 58, 88, 65); compare("edited", s)

s = Screen(); colour_window(s, 2, 3); coord_and_cursor(s, (81, 58)); compare("shut", s)

s = Screen(); colour_window(s, 2, 5)
s.box(100, 150, 140, 150, 165)
coord_and_cursor(s, (140, 150)); compare("drawn", s)

s = Screen(); s.box(100, 150, 140, 150, 165); colour_window(s, 2, 5, 238, 119)
coord_and_cursor(s, (255, 255)); compare("dragged", s)

s = Screen(); s.box(100, 150, 140, 150, 165); colour_window(s, 2, 5, 238, 119)
editor(s, 135, 219, 175, [c // 9 for c in DAC[175]]); s.skip(245, 250, 252, 255); compare("low", s)

for e in errors[:30]:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY

end_report "ok"
