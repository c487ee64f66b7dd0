#!/usr/bin/env bash
# End-to-end through piq-script: a stroke is drawn in picture 1, undone with
# Ctrl+Z and redone with Ctrl+Y; Alt+2 swaps to picture 2, where a box is
# drawn; Alt+1 back, Ctrl+Z takes back picture 1's stroke only, Alt+2 and
# Ctrl+Z take back picture 2's box, Ctrl+Y brings it again, and a Ctrl+Z with
# the strip closed leaves nothing of the cursor or the coordinates window.
# Page 2 is written at every step with the strip open and the cursor on it,
# so page 2 holds the picture and the colour window only, and the pages are
# compared pixel by pixel outside the colour window. Args: BUILD_DIR SOURCE_DIR; KEEP=dir keeps the
# pictures there.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-undo "${1:-}"

"$PY" - "$BIN" "$prog" "$tmp/work" "${KEEP:-}" <<'PY'
import os, sys
from PIL import Image
from piq_e2e import Steps, keep, run_piq_or_exit

BIN, PROG, WORK, KEEP = sys.argv[1:5]

class Script(Steps):
    """The cursor's lines are 16..271 while the strip is up, 0..255 while it
    is closed."""
    def park(self):
        """The cursor on the open strip, off page 2."""
        self.top = 16
        self.home()
        self.to(200, 262, 4)
    def close_strip(self):
        self.click(128, 128)
        self.frames(20)
        self.top, self.y = 0, None
        self.home()
    def open_strip(self):
        self.click(200, 200, "right")
        self.frames(20)
        self.park()
    def stroke(self, x, y, dx, dy, n):
        self.to(x, y)
        self.press("left", 1)
        for _ in range(n):
            self.lines.append(f"move {dx} {dy}")
            self.frames(1)
        self.x += dx * n
        self.y += dy * n
        self.release()
    def page(self, name):
        self.frames(2)
        self.lines.append(f"page 2 {name}.png")
        self.shot(name + "_screen")

s = Script()
s.park()
s.page("blank1")
s.close_strip()                 # tool 0, freehand
s.click(8, 8 + 8 * 9 + 3)       # colour 9
s.stroke(40, 60, 3, 2, 30)
s.open_strip()
s.page("drawn1")
s.key("ctrl+z"); s.page("undone1")
s.key("ctrl+y"); s.page("redone1")
s.key("alt+2"); s.page("blank2")
# The box tool, filled, in colour 12.
s.click(16 * 2 + 8, 262)
s.frames(20)
s.top, s.y = 0, None
s.home()
s.click(8, 8 + 8 * 12 + 3)
s.click(100, 120)
s.click(180, 190)
s.open_strip()
s.page("drawn2")
s.key("alt+1"); s.page("back1")
s.key("ctrl+z"); s.page("undone1b")
s.key("alt+2"); s.page("back2")
s.key("ctrl+z"); s.page("undone2")
s.key("ctrl+y"); s.page("redone2")
# Ctrl+Z with the strip closed: the cursor stands on the box's corner and
# the coordinates window is shown over the picture.
s.close_strip()
s.to(180, 190)
s.key("ctrl+z")
s.open_strip()
s.page("undone2b")

run_piq_or_exit(BIN, PROG, WORK, os.path.join(WORK, "undo.txt"), s.text())

# The colour window stands at the top left all the time; its current-colour
# mark moves with the colour picked, so its columns are left out.
WINDOW = (28, 140)

def page(name):
    im = Image.open(os.path.join(WORK, name + ".png")).convert("RGB").load()
    return [im[x, y] for y in range(256) for x in range(256) if x >= WINDOW[0] or y >= WINDOW[1]]

failures = 0
def same(a, b, want=True):
    global failures
    pa, pb = page(a), page(b)
    n = sum(1 for p, q in zip(pa, pb) if p != q)
    if (n == 0) != want:
        print(f"FAIL: {a} and {b}: {n} pixels differ" if want else f"FAIL: {a} and {b} are the same")
        failures += 1
    else:
        print(f"ok: {a} {'=' if want else '!='} {b}" + ("" if want else f" ({n} pixels)"))

same("drawn1", "blank1", False)
same("undone1", "blank1")
same("redone1", "drawn1")
same("blank2", "blank1")
same("drawn2", "blank2", False)
same("back1", "drawn1")
same("undone1b", "blank1")
same("back2", "drawn2")
same("undone2", "blank2")
same("redone2", "drawn2")
same("undone2b", "blank2")

keep(WORK, KEEP)
sys.exit(1 if failures else 0)
PY
status=$?
[[ $status -eq 0 ]] && echo "ok" || echo "e2e_undo: failures"
exit $status
