#!/usr/bin/env bash
# End-to-end through piq-script: two strokes are drawn, the file window
# saves the picture as .GE5 and as .SR5 (typed name, type box, Save), the
# picture is cleared with a filled box, and each file is loaded back
# (typed name, Load). The screen after each load must equal the screen
# after the save, the files must hold the screen-5 layout (header, the
# picture two pixels a byte, the palette behind it or in the .PL5), and the
# picture in them must be the one on page 2. A save under a file-size limit
# fails without ending the program. Args: BUILD_DIR SOURCE_DIR;
# KEEP=dir keeps the pictures there.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-files "${1:-}"

"$PY" - "$BIN" "$prog" "$tmp/work" "${KEEP:-}" <<'PY'
import os, shutil, subprocess, sys
from PIL import Image
from piq_e2e import Steps, keep, run_piq

BIN, PROG, WORK, KEEP = sys.argv[1:5]

class Script(Steps):
    """The cursor's lines are 16..271 while the strip is up, 0..255 while it
    is closed."""
    def strip_closed(self):
        self.top, self.y = 0, None
        self.home()
    def choose(self, tool):
        """Icon `tool` on the open strip, which then closes."""
        self.top = 16
        self.home()
        self.click(16 * tool + 8, 262)
        self.frames(20)
        self.strip_closed()
    def pick_colour(self, i):
        self.click(8, 8 + 8 * i + 3)
    def open_strip(self):
        self.click(200, 200, "right")
        self.frames(20)
        self.top = 16
        self.home()
    def stroke(self, x, y, dx, dy, n):
        self.to(x, y)
        self.press("left", 1)
        for _ in range(n):
            self.lines.append(f"move {dx} {dy}")
            self.frames(1)
        self.x += dx * n
        self.y += dy * n
        self.release()
    def file_window(self, type_box, name, button):
        """Icon 14 opens the file window; a type box if given, the name
        typed, then Load or Save. A successful load or save closes the
        window and the strip comes back."""
        self.choose(14)
        self.shot_if(f"window_{button}_{name}")
        if type_box:
            self.click(*type_box)
        self.key("enter")
        self.type(name)
        self.key("enter")
        self.click(*button_spot[button])
        self.frames(30)
        self.top = 16
        self.home()
    def settle(self):
        """The cursor to the same place before every comparison."""
        self.to(240, 200, 4)
    def shot_if(self, name):
        if KEEP:
            self.shot(name)
    def page(self, name):
        self.lines.append(f"page 2 {name}.png")

SR5_BOX, GE5_BOX = (112, 165), (112, 174)
button_spot = {"load": (145, 163), "save": (145, 173)}

s = Script()
s.click(128, 128)      # closes the strip that start-up opened; tool 0, freehand
s.strip_closed()
s.pick_colour(9)
s.stroke(40, 70, 3, 2, 40)
s.pick_colour(12)
s.stroke(190, 60, -2, 3, 40)
s.open_strip()
s.file_window(None, "pic1", "save")        # .GE5, the type the window starts with
s.settle(); s.shot("saved_ge5"); s.page("page_saved")
s.file_window(SR5_BOX, "pic1", "save")
s.settle(); s.shot("saved_sr5")

def clear():
    s.choose(2)        # the box tool, filled
    s.pick_colour(0)
    s.click(255, 211)
    s.click(0, 0)
    s.frames(10)
    s.pick_colour(12)  # the colour of the save again, so the colour window looks the same
    s.open_strip()
    s.settle()

clear(); s.shot("cleared_1")
s.file_window(GE5_BOX, "pic1", "load")
s.settle(); s.shot("loaded_ge5"); s.page("page_ge5")
clear(); s.shot("cleared_2")
s.file_window(SR5_BOX, "pic1", "load")
s.settle(); s.shot("loaded_sr5"); s.page("page_sr5")

r = run_piq(BIN, PROG, WORK, os.path.join(WORK, "files.txt"), s.text(),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
env = dict(os.environ, PIQ_PROGRAM_DIR=PROG)  # for the later runs
keep(WORK, KEEP)

fails = []
def check(cond, msg):
    if not cond:
        fails.append(msg)

check(r.returncode == 0, f"piq-script exit status {r.returncode}: {r.stderr.decode(errors='replace')}")

def img(name):
    return Image.open(os.path.join(WORK, name + ".png")).convert("RGB")
def data(name):
    p = os.path.join(WORK, name)
    return open(p, "rb").read() if os.path.exists(p) else b""

names = sorted(n for n in os.listdir(WORK) if not n.endswith(".png") and n != "files.txt")
check(names == ["PIC1.GE5", "PIC1.PL5", "PIC1.SR5"], f"files written: {names}")
ge5, sr5, pl5 = data("PIC1.GE5"), data("PIC1.SR5"), data("PIC1.PL5")
header = bytes([0xFE, 0x00, 0x00, 0x9F, 0x76, 0x00, 0x00])
check(len(ge5) == 27175 and ge5[:7] == header, f"PIC1.GE5: {len(ge5)} bytes, header {ge5[:7].hex()}")
check(len(sr5) == 27143 and sr5[:7] == header, f"PIC1.SR5: {len(sr5)} bytes, header {sr5[:7].hex()}")
check(len(pl5) == 256, f"PIC1.PL5: {len(pl5)} bytes")
check(ge5[7:27143] == sr5[7:], "the two files hold different pictures")
check(ge5[27143:] == pl5[:32], "the .GE5 colours differ from the first palette of the .PL5")

if not fails:
    # The picture in the file, through the file's own palette, is the
    # picture on page 2 (the colour window's columns and the cursor, which
    # is drawn on page 2 at (240, 200), left out).
    def rgb(entry):
        six = lambda level: level * 9
        eight = lambda c: (c << 2) | (c >> 4)
        r, b, g = (entry[0] >> 4) & 7, entry[0] & 7, entry[1] & 7
        return (eight(six(r)), eight(six(g)), eight(six(b)))
    pal = [rgb(ge5[27143 + 2 * i:27145 + 2 * i]) for i in range(16)]
    page = img("page_saved").load()
    wrong = 0
    colours = set()
    for y in range(212):
        for x in range(28, 256):
            if 240 <= x < 248 and 200 <= y < 208:
                continue
            b = ge5[7 + 128 * y + x // 2]
            n = b >> 4 if x % 2 == 0 else b & 15
            colours.add(n)
            wrong += page[x, y] != pal[n]
    check(wrong == 0, f"{wrong} pixels of page 2 differ from the saved picture")
    check({0, 9, 12} <= colours, f"the saved picture holds the colours {sorted(colours)}, not 0, 9 and 12")

    saved = img("saved_ge5")
    check(list(saved.getdata()) == list(img("saved_sr5").getdata()), "the screen changed between the two saves")
    for n in ("cleared_1", "cleared_2"):
        check(list(img(n).getdata()) != list(saved.getdata()), f"{n}: the picture was not cleared")
    for n in ("loaded_ge5", "loaded_sr5"):
        a, b = list(img(n).getdata()), list(saved.getdata())
        diff = sum(p != q for p, q in zip(a, b))
        check(diff == 0, f"{n}: {diff} pixels of the screen differ from the screen after the save")
    for n in ("page_ge5", "page_sr5"):
        a, b = img(n).load(), img("page_saved").load()
        diff = sum(a[x, y] != b[x, y] for y in range(212) for x in range(256))
        check(diff == 0, f"{n}: {diff} pixels of the picture differ from the saved one")

# Escape while the window browses closes it and asks the quit question:
# no goes on with the strip open, yes ends the program, whose log says so.
e = Script()
e.click(128, 128)
e.open_strip()
e.choose(14)
e.key("down")
e.key("escape")
e.frames(10)
e.shot("escape_asked")
e.strip_closed()
e.click(148, 120)      # no
e.frames(30)
e.shot("escape_no")
e.top = 16
e.choose(14)
e.key("escape")
e.frames(10)
e.strip_closed()
e.click(116, 120)      # yes
e.frames(200)
esc_dir = os.path.join(WORK, "escape")
os.makedirs(esc_dir)
with open(os.path.join(esc_dir, "escape.txt"), "w") as f:
    f.write(e.text())
log = os.path.join(PROG, "PIQ_LOG.TXT")
if os.path.exists(log):
    os.remove(log)
r = subprocess.run([BIN, "escape.txt", "/DEBUG"], cwd=esc_dir, env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, timeout=300)
check(r.returncode == 0, f"escape: exit status {r.returncode}")
text = open(log, encoding="latin-1").read() if os.path.exists(log) else ""
check(text.count("- TFILEWINDOW         : initialising filewindow") == 2,
      "escape: the window did not open twice (the first Escape ended the program?)")
check("FINISHED" in text, "escape: the program did not end on yes")
def esc_img(name):
    p = os.path.join(esc_dir, name + ".png")
    return Image.open(p).convert("RGB") if os.path.exists(p) else None
asked, after_no = esc_img("escape_asked"), esc_img("escape_no")
check(asked is not None and after_no is not None, "escape: the screenshots are missing")
if asked and after_no:
    # The question's yes and no buttons, grey on the dialog, and no window
    # frame around them; after no the strip is shown at the bottom.
    px = asked.load()
    check(px[110, 118] != px[60, 20], "escape: no quit question on the screen after Escape")
    strip = after_no.crop((0, 240, 256, 256))
    check(len(set(strip.getdata())) > 4, "escape: the strip is not shown after no")
if KEEP:
    for n in os.listdir(esc_dir):
        shutil.copy(os.path.join(esc_dir, n), os.path.join(KEEP, "escape_" + n))
    if os.path.exists(log):
        shutil.copy(log, KEEP)

# A save under a file-size limit, with SIGXFSZ at its default as a user's
# shell leaves it: the write fails as on a full disk, the program goes on
# (the window stays open, Escape ends the run as usual), the old file is
# whole and no temporary file stays behind.
import resource, signal
def limited():
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))
lim = Script()
lim.click(128, 128)
lim.strip_closed()
lim.pick_colour(9)
lim.stroke(40, 70, 3, 2, 20)
lim.open_strip()
lim.file_window(None, "pic2", "save")
lim.key("escape")
lim.frames(200)
lim_dir = os.path.join(WORK, "limit")
os.makedirs(lim_dir)
old = bytes(range(256)) * 40
with open(os.path.join(lim_dir, "PIC2.GE5"), "wb") as f:
    f.write(old)
script = os.path.join(WORK, "limit.txt")
with open(script, "w") as f:
    f.write(lim.text())
r = subprocess.run([BIN, script], cwd=lim_dir, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                   timeout=300, preexec_fn=limited)
check(r.returncode == 0, f"limit: exit status {r.returncode} (a negative one is the signal that ended it)")
check(sorted(os.listdir(lim_dir)) == ["PIC2.GE5"], f"limit: files left: {sorted(os.listdir(lim_dir))}")
check(data(os.path.join("limit", "PIC2.GE5")) == old, "limit: the old file was changed")

for f in fails:
    print("FAIL:", f)
if fails:
    sys.exit(1)
print("ok: saved as .GE5 and .SR5, cleared, loaded back; screens and files agree; Escape asks")
PY
