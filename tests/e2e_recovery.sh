#!/usr/bin/env bash
# End-to-end through piq-script with PIQ_RECOVERY_DIR: a box drawn and left
# unsaved is kept in the directory as PICTURE1.SR5 with its .PL5 within 800
# frames; the next run asks at start, and yes brings the picture back as it
# was on page 2, while no sets the pair aside, after which a start asks
# nothing and looks as without a directory. Saving the picture drops its
# pair; a quit by the quit question keeps what is unsaved; a directory that
# cannot be made gives one line on stderr and the program runs on as
# without one. Args: BUILD_DIR SOURCE_DIR; KEEP=dir keeps the pictures there.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork e2e-recovery "${1:-}"

"$PY" - "$BIN" "$prog" "$tmp/work" "${KEEP:-}" "$tmp" <<'PY'
import glob, os, shutil, subprocess, sys
from PIL import Image
from piq_e2e import ToolSteps, keep

BIN, PROG, WORK, KEEP, TMP = sys.argv[1:6]
fails = []
def check(cond, msg):
    if not cond:
        fails.append(msg)

def run(name, steps, recovery):
    """piq-script on the steps, with PIQ_RECOVERY_DIR set to recovery
    unless it is None."""
    path = os.path.join(WORK, name + ".txt")
    with open(path, "w") as f:
        f.write(steps.text())
    env = dict(os.environ, PIQ_PROGRAM_DIR=PROG)
    env.pop("PIQ_RECOVERY_DIR", None)
    if recovery is not None:
        env["PIQ_RECOVERY_DIR"] = recovery
    r = subprocess.run([BIN, path], cwd=WORK, env=env, capture_output=True, timeout=120)
    check(r.returncode == 0, f"{name}: exit status {r.returncode}: {r.stderr.decode(errors='replace')[:300]}")
    return r

class Script(ToolSteps):
    def park(self):
        """The cursor on the open strip, off page 2."""
        self.top = 16
        self.home()
        self.to(200, 262, 4)
    def page(self, name):
        self.frames(2)
        self.lines.append(f"page 2 {name}.png")
    def box(self):
        self.choose(2)
        self.pick_colour(9)
        self.click(40, 40)
        self.click(100, 90)
        self.frames(5)
        self.open_strip()
        self.park()
    def answer(self, yes):
        """The question at start, answered."""
        self.park()
        self.shot("question_" + ("yes" if yes else "no"))
        self.click(115 if yes else 147, 136)
        self.frames(10)
        self.park()

def files(d):
    return sorted(n for n in os.listdir(d) if os.path.isfile(os.path.join(d, n)))

def picture(path):
    """The colour numbers of a .SR5 file's 212 lines."""
    data = open(path, "rb").read()
    out = []
    for b in data[7:7 + 128 * 212]:
        out += [b >> 4, b & 15]
    return out

def img(name):
    return Image.open(os.path.join(WORK, name + ".png")).convert("RGB")

def same_picture(a, b):
    """Pages equal to the right of the colour window."""
    pa, pb = img(a).load(), img(b).load()
    return all(pa[x, y] == pb[x, y] for y in range(256) for x in range(32, 256))

# The pair, 800 frames after a box is drawn.
rec = os.path.join(TMP, "rec")
s = Script()
s.box()
s.frames(800)
s.page("drawn")
run("draw", s, rec)
check(files(rec) == ["PICTURE1.PL5", "PICTURE1.SR5", "PICTURES.INF"], f"kept after 800 frames: {files(rec)}")
check(oct(os.stat(rec).st_mode & 0o777) == "0o700", f"the directory's mode: {oct(os.stat(rec).st_mode)}")
if os.path.exists(os.path.join(rec, "PICTURE1.SR5")):
    colours = picture(os.path.join(rec, "PICTURE1.SR5"))
    check(os.path.getsize(os.path.join(rec, "PICTURE1.SR5")) == 27143 and
          os.path.getsize(os.path.join(rec, "PICTURE1.PL5")) == 256, "the pair's sizes")
    inside = {colours[256 * y + x] for y in range(41, 90) for x in range(41, 100)}
    outside = {colours[256 * y + x] for y in range(100, 212) for x in range(0, 256)}
    check(inside == {9} and outside == {0}, f"the kept box: inside {inside}, outside {outside}")
saved_rec = os.path.join(TMP, "rec-copy")
shutil.copytree(rec, saved_rec)

# Before 800 frames nothing is lost either: the first change is kept at once.
s = Script()
s.box()
s.page("plain")
run("plain", s, None)
check(same_picture("drawn", "plain"), "the picture drawn with a recovery directory differs from one without")

# Yes brings it back as it was.
s = Script()
s.answer(True)
s.page("restored")
run("yes", s, rec)
check(same_picture("drawn", "restored"), "the picture brought back differs from page 2 as it was drawn")
check("PICTURE1.SR5" in files(rec), "the kept pair was dropped while the picture is still unsaved")

# No sets the pair aside; the next start asks nothing.
rec2 = os.path.join(TMP, "rec2")
shutil.copytree(saved_rec, rec2)
s = Script()
s.answer(False)
s.page("declined")
run("no", s, rec2)
check(files(rec2) == [], f"left after no: {files(rec2)}")
aside = glob.glob(os.path.join(rec2, "set-aside", "*", "PICTURE1.SR5"))
check(len(aside) == 1 and open(aside[0], "rb").read() == open(os.path.join(saved_rec, "PICTURE1.SR5"), "rb").read(),
      f"set aside: {aside}")
s = Script()
s.park()
s.shot("start_after_no")
run("after_no", s, rec2)
s = Script()
s.park()
s.shot("start_without")
run("without", s, None)
check(list(img("start_after_no").getdata()) == list(img("start_without").getdata()),
      "a start after no does not look like one without a directory")
check(list(img("question_no").getdata()) != list(img("start_without").getdata()), "no question was shown")

# A save drops the pair; a quit keeps what is unsaved.
rec3 = os.path.join(TMP, "rec3")
s = Script()
s.box()
s.frames(20)
s.choose(14)
s.click(112, 165)        # .SR5
s.key("enter")
s.type("pic1")
s.key("enter")
s.click(145, 173)        # Save
s.frames(30)
s.park()
s.frames(800)
run("save", s, rec3)
check(files(rec3) == [], f"kept after a save: {files(rec3)}")
check(os.path.exists(os.path.join(WORK, "PIC1.SR5")), "the save wrote no PIC1.SR5")
rec4 = os.path.join(TMP, "rec4")
s = Script()
s.box()
s.key("escape")
s.click(115, 136)        # yes, at once: well within the first write's interval
s.frames(5)
run("quit", s, rec4)
check("PICTURE1.SR5" in files(rec4), f"kept after a quit: {files(rec4)}")

# A directory that cannot be made: one line, and the program runs on.
blocker = os.path.join(TMP, "not-a-dir")
open(blocker, "w").close()
s = Script()
s.box()
s.page("unwritable")
r = run("unwritable", s, os.path.join(blocker, "rec"))
lines = r.stderr.decode(errors="replace").splitlines()
check(len(lines) == 1 and "recovery directory" in lines[0], f"stderr: {lines}")
check(same_picture("unwritable", "plain"), "the program did not run on as without a directory")

keep(WORK, KEEP)
if fails:
    for f in fails:
        print("FAIL: " + f)
    sys.exit(1)
print("recovery: kept, asked, brought back, set aside, dropped by a save, kept by a quit")
PY
