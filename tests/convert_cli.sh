#!/usr/bin/env bash
# piq-convert end to end: pictures written by Pillow and ImageMagick in
# every input format, round trips through every output format (a screen-5
# file to PNG and back byte for byte), the PNG beside what piq-script shows
# of the same file after a load through the file window, the palette
# options, and every kind of bad input with its one line on stderr and its
# exit status. Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_with_artwork convert-cli "${1:-}"
CONV=$BUILD/piq-convert
[[ -x $CONV ]] || { echo "FAIL: $CONV not built"; exit 1; }

"$PY" - "$CONV" "$BIN" "$prog" "$tmp/work" <<'PY'
import os, resource, shutil, signal, stat, subprocess, sys
from PIL import Image
from piq_e2e import Steps

CONV, SCRIPT, PROG, WORK = sys.argv[1:5]
os.chdir(WORK)
fails = []

def check(cond, msg):
    if not cond:
        fails.append(msg)

def conv(*args):
    r = subprocess.run([CONV, *args], capture_output=True, text=True, timeout=60)
    return r.returncode, r.stdout, r.stderr

def ok(*args):
    code, out, err = conv(*args)
    check(code == 0, f"piq-convert {' '.join(args)}: status {code}: {err.strip()}")
    return out

def data(name):
    return open(name, "rb").read() if os.path.exists(name) else b""

def rgb(name):
    return list(Image.open(name).convert("RGB").getdata())

shown = [(l * 9 << 2) | (l * 9 >> 4) for l in range(8)]

# Sixteen grid colours as Piq+ shows them, in blocks; and a photo.
grid = [(shown[i % 8], shown[(i * 3 + 1) % 8], shown[(i // 8) * 5 + 1]) for i in range(16)]
im = Image.new("RGB", (256, 212))
im.putdata([grid[(x // 16 + (y // 53) * 3) % 16] for y in range(212) for x in range(256)])
im.save("grid.png")
subprocess.run(["convert", "logo:", "-resize", "400x300", "photo.jpg"], check=True)

# Pillow and ImageMagick write the grid in each input format; the lossless
# ones must come back exact.
for ext in ("png", "bmp", "gif", "tga", "pcx"):
    pil = f"pil_{ext}.{ext}"
    (im.convert("P", palette=Image.ADAPTIVE, colors=16) if ext in ("gif", "pcx") else im).save(pil)
    magick = f"im_{ext}.{ext}"
    subprocess.run(["convert", "grid.png"] + (["-type", "Palette"] if ext == "pcx" else []) + [magick], check=True)
    for src in (pil, magick):
        out = ok(src, "-o", src + ".ge5", "--report")
        check("mean 0.00, p95 0.00" in out and "16 colours used" in out, f"{src}: not exact: {out.strip()}")
        ok(src + ".ge5", "-o", src + ".rgb.png", "--rgb")
        # As Pillow reads the file (ImageMagick's TGA comes out upside down).
        check(rgb(src + ".rgb.png") == rgb(src), f"{src}: the colours differ from the picture")
# ImageMagick's run-length BMP (BMP3, RLE8) comes back exact too.
subprocess.run(["convert", "grid.png", "-type", "Palette", "-compress", "RLE", "BMP3:im_rle.bmp"], check=True)
check(data("im_rle.bmp")[30] == 1, "im_rle.bmp is not RLE8")
out = ok("im_rle.bmp", "-o", "im_rle.ge5", "--report")
check("mean 0.00, p95 0.00" in out and "16 colours used" in out, f"im_rle.bmp: not exact: {out.strip()}")
ok("im_rle.ge5", "-o", "im_rle.rgb.png", "--rgb")
check(rgb("im_rle.rgb.png") == rgb("grid.png"), "im_rle.bmp: the colours differ from the picture")
# True-colour PCX: Pillow writes 24 bits for an RGB picture, ImageMagick 24
# bits (three planes a line) and, for a picture with alpha, 32 (four).
im.save("pil_rgb.pcx")
subprocess.run(["convert", "grid.png", "-type", "TrueColor", "im_rgb.pcx"], check=True)
subprocess.run(["convert", "grid.png", "-alpha", "on", "im_rgba.pcx"], check=True)
for src, planes in (("pil_rgb.pcx", 3), ("im_rgb.pcx", 3), ("im_rgba.pcx", 4)):
    check(data(src)[65] == planes, f"{src}: {data(src)[65]} planes, not {planes}")
    out = ok(src, "-o", src + ".ge5", "--report")
    check("mean 0.00, p95 0.00" in out and "16 colours used" in out, f"{src}: not exact: {out.strip()}")
    ok(src + ".ge5", "-o", src + ".rgb.png", "--rgb")
    check(rgb(src + ".rgb.png") == rgb("grid.png"), f"{src}: the colours differ from the picture")
for src in ("photo.jpg",):
    out = ok(src, "-o", "photo.ge5", "--report", "--dither", "floyd-steinberg")
    check(len(data("photo.ge5")) == 27175, f"photo.ge5: {len(data('photo.ge5'))} bytes")

# Round trips: screen 5 to PNG (16 entries) and back is the same file, and
# so through .SR5/.PL5; 256 lines as a full dump (.SC5) and as .SR5.
ok("photo.ge5", "-o", "photo.png")
ok("photo.png", "-o", "again.ge5")
check(data("again.ge5") == data("photo.ge5"), "GE5 -> PNG -> GE5 is not the same file")
ok("photo.ge5", "-o", "photo.sr5")
check(len(data("photo.sr5")) == 27143 and len(data("photo.pl5")) == 256, "photo.sr5/.pl5 sizes")
ok("photo.sr5", "-o", "from_sr5.ge5")
check(data("from_sr5.ge5") == data("photo.ge5"), "GE5 -> SR5/PL5 -> GE5 is not the same file")
ok("photo.jpg", "-o", "tall.sc5", "--lines", "256", "--fill")
check(len(data("tall.sc5")) == 30375, f"tall.sc5: {len(data('tall.sc5'))} bytes")
ok("tall.sc5", "-o", "tall.png")
check(Image.open("tall.png").size == (256, 256), "tall.png is not 256 lines")
ok("tall.png", "-o", "tall2.sc5")
check(data("tall2.sc5") == data("tall.sc5"), "SC5 (256 lines) -> PNG -> SC5 is not the same file")
ok("photo.jpg", "-o", "TALL.SR5", "--lines", "256")
check(len(data("TALL.SR5")) == 32775 and len(data("TALL.PL5")) == 256, "TALL.SR5/.PL5 sizes")
ok("TALL.SR5", "-o", "tall.png", "--force")
ok("tall.png", "-o", "TALL2.SR5")
check(data("TALL2.SR5") == data("TALL.SR5") and data("TALL2.PL5") == data("TALL.PL5"), "SR5 (256 lines) round trip")
# Through a true-colour PNG the colours come back, pixel for pixel.
ok("photo.ge5", "-o", "photo.rgb.png", "--rgb")
ok("photo.rgb.png", "-o", "from_rgb.ge5")
ok("from_rgb.ge5", "-o", "from_rgb.rgb.png", "--rgb")
check(rgb("from_rgb.rgb.png") == rgb("photo.rgb.png"), "GE5 -> RGB PNG -> GE5 changed colours")

# The palette options.
def palette(name):
    b = data(name)[27143:27175]
    return [((b[2 * i] >> 4) & 7, b[2 * i + 1] & 7, b[2 * i] & 7) for i in range(16)]
msx2 = [(0,0,0),(0,0,0),(1,6,1),(3,7,3),(1,1,7),(2,3,7),(5,1,1),(2,6,7),(7,1,1),(7,3,3),(6,6,1),(6,6,4),(1,4,1),(6,2,5),(5,5,5),(7,7,7)]
ok("photo.jpg", "-o", "msx2.ge5", "--palette", "msx2", "--dither", "ordered")
check(palette("msx2.ge5") == msx2, "--palette msx2: another palette")
ok("photo.jpg", "-o", "locked.ge5", "--palette", "msx2", "--lock", "2,4,13")
p = palette("locked.ge5")
check(all(p[i] == msx2[i] for i in (2, 4, 13)) and p != msx2, "--lock 2,4,13: entries not kept, or nothing chosen")
with open("six.gpl", "w") as f:
    f.write("GIMP Palette\nName: six\n#\n" + "".join(f"{r} {g} {b}\tc\n" for r, g, b in
            [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]))
ok("photo.jpg", "-o", "gpl.ge5", "--palette", "six.gpl")
check(palette("gpl.ge5")[:6] == [(0,0,0),(7,7,7),(7,0,0),(0,7,0),(0,0,7),(7,7,0)], "--palette six.gpl")
ok("photo.jpg", "-o", "from_ge5.ge5", "--palette", "locked.ge5")
check(palette("from_ge5.ge5") == p, "--palette FILE.ge5: another palette")

# What piq-script shows of the file after a load through the file window is
# the PNG piq-convert writes (the colour window's columns and the cursor
# left out).
ok("photo.ge5", "-o", "SHOWN.GE5")
s = Steps()
s.click(128, 128)
s.click(200, 200, "right"); s.frames(20); s.top = 16; s.home()
s.click(16 * 14 + 8, 262); s.frames(20); s.top = 0; s.home()
s.key("enter"); s.type("SHOWN"); s.key("enter")
s.click(145, 163); s.frames(30)
s.top = 16; s.home(); s.to(240, 200, 4)
s.lines.append("page 2 page.png")
with open("load.txt", "w") as f:
    f.write(s.text())
r = subprocess.run([SCRIPT, "load.txt"], env=dict(os.environ, PIQ_PROGRAM_DIR=PROG), capture_output=True, timeout=120)
check(r.returncode == 0, f"piq-script: status {r.returncode}")
if os.path.exists("page.png"):
    ok("SHOWN.GE5", "-o", "shown.png", "--rgb")
    page, mine = Image.open("page.png").convert("RGB").load(), Image.open("shown.png").convert("RGB").load()
    diff = sum(page[x, y] != mine[x, y] for y in range(212) for x in range(28, 256)
               if not (240 <= x < 248 and 200 <= y < 208))
    check(diff == 0, f"{diff} pixels of piq-script's page 2 differ from piq-convert's PNG")
else:
    check(False, "piq-script wrote no page.png")

# Bad input: one line on stderr naming the file, status 1, nothing written.
open("text.png", "w").write("not a picture\n")
open("cut.png", "wb").write(data("photo.png")[:300])
open("cut.ge5", "wb").write(data("photo.ge5")[:5000])
open("cut.jpg", "wb").write(data("photo.jpg")[:len(data("photo.jpg")) // 2])
open("cut.pcx", "wb").write(data("im_rgb.pcx")[:len(data("im_rgb.pcx")) // 2])
open("notes.txt", "w").write("hello\n")
os.mkdir("out")
# Other names of the inputs: a link to each, a second name, a dangling link.
os.mkdir("links")
os.symlink("../photo.ge5", "links/sym.ge5")
os.link("photo.ge5", "links/hard.ge5")
os.symlink("../photo.pl5", "links/pal.pl5")
os.symlink("nowhere.ge5", "links/dangling.ge5")
before, before_pl5 = data("photo.ge5"), data("photo.pl5")
cases = [
    (["missing.png", "-o", "out/a.ge5"], 1, "missing.png"),
    (["text.png", "-o", "out/a.ge5"], 1, "text.png"),
    (["cut.png", "-o", "out/a.ge5"], 1, "cut.png"),
    (["cut.ge5", "-o", "out/a.png"], 1, "cut.ge5"),
    (["cut.jpg", "-o", "out/a.png"], 1, "cut.jpg"),
    (["cut.pcx", "-o", "out/a.png"], 1, "cut.pcx"),
    (["notes.txt", "-o", "out/a.ge5"], 1, "notes.txt"),
    (["photo.jpg", "-o", "out/a.jpg"], 1, "a.jpg"),
    (["photo.jpg", "-o", "photo.ge5"], 1, "photo.ge5"),              # exists, no --force
    (["photo.ge5", "-o", "photo.ge5", "--force"], 1, "photo.ge5"),   # the input itself
    (["photo.sr5", "-o", "photo.pl5.png", "--force"], 0, None),
    (["photo.ge5", "-o", "links/sym.ge5", "--force"], 1, "sym.ge5"),     # a link to the input
    (["photo.ge5", "-o", "links/hard.ge5", "--force"], 1, "hard.ge5"),   # another name of it
    (["links/sym.ge5", "-o", "photo.ge5", "--force"], 1, "photo.ge5"),   # the input through a link
    (["photo.sr5", "-o", "links/pal.sr5", "--force"], 1, "pal.pl5"),     # the palette over the input's
    (["photo.jpg", "-o", "links/dangling.ge5", "--force"], 1, "dangling.ge5"),
    (["photo.jpg", "grid.png", "-o", "single.ge5"], 2, "directory"),
    (["photo.jpg", "-o", "x.ge5", "--dither", "wobbly"], 2, "wobbly"),
    (["photo.jpg", "-o", "x.ge5", "--lock", "16"], 2, "16"),
    (["photo.jpg", "-o", "x.ge5", "--lines", "192"], 2, "192"),
    (["photo.jpg", "-o", "x.ge5", "--palette", "missing.gpl"], 1, "missing.gpl"),
    (["photo.jpg", "-o", "x.ge5", "--palette", "notes.txt"], 1, "notes.txt"),
]
for args, want, name in cases:
    code, out, err = conv(*args)
    check(code == want, f"{args}: status {code}, not {want}: {err.strip()}")
    if want == 1:
        lines = err.strip().splitlines()
        check(len(lines) == 1 and name in lines[0], f"{args}: stderr {err!r}")
check(data("photo.ge5") == before, "a refused output changed the file there")
check(data("photo.pl5") == before_pl5, "a refused output changed the input's palette file")
check(os.listdir("out") == [], f"out/ holds {os.listdir('out')} after failures")
check(sorted(os.listdir("links")) == ["dangling.ge5", "hard.ge5", "pal.pl5", "sym.ge5"]
      and all(os.path.islink("links/" + n) for n in ("dangling.ge5", "pal.pl5", "sym.ge5"))
      and os.stat("links/hard.ge5").st_nlink == 2, f"links/ changed: {sorted(os.listdir('links'))}")
ok("photo.jpg", "-o", "photo.ge5", "--force")
# Several inputs into a directory: the bad one named, the others written.
code, out, err = conv("photo.jpg", "cut.png", "grid.png", "-o", "out", "--to", "sr5")
check(code == 1 and "cut.png" in err, f"several inputs: status {code}, stderr {err!r}")
check(sorted(os.listdir("out")) == ["grid.pl5", "grid.sr5", "photo.pl5", "photo.sr5"], f"out/: {sorted(os.listdir('out'))}")

# --force over a file keeps what it is: its mode (0600), all its names (a
# hard link in also/), a symbolic link leading to it (into real/). Each case
# for a .GE5 and for a .SR5 with its .PL5, written and failing: under a
# file-size limit (and, where permissions bind, in a directory that cannot
# be written) every old file stays whole, as what it was, and no temporary
# is left beside the output or beside a link's target.
ok("photo.ge5", "-o", "new.ge5")
ok("photo.ge5", "-o", "new.sr5")
new = {ext: data("new." + ext) for ext in ("ge5", "sr5", "pl5")}
old = b"old picture"

def write(path, content):
    with open(path, "wb") as f:
        f.write(content)

def private_setup(d, n):
    write(f"{d}/{n}", old)
    os.chmod(f"{d}/{n}", 0o600)

def private_kept(d, n, content):
    return data(f"{d}/{n}") == content and stat.S_IMODE(os.stat(f"{d}/{n}").st_mode) == 0o600

def hard_setup(d, n):
    write(f"{d}/{n}", old)
    os.link(f"{d}/{n}", f"{d}/also/{n}")

def hard_kept(d, n, content):
    a, b = os.stat(f"{d}/{n}"), os.stat(f"{d}/also/{n}")
    return data(f"{d}/{n}") == content and data(f"{d}/also/{n}") == content and a.st_ino == b.st_ino \
        and a.st_nlink == 2

def link_setup(d, n):
    write(f"{d}/real/{n}", old)
    os.symlink(f"real/{n}", f"{d}/{n}")

def link_kept(d, n, content):
    return os.path.islink(f"{d}/{n}") and os.readlink(f"{d}/{n}") == f"real/{n}" \
        and data(f"{d}/real/{n}") == content

def size_limit():
    resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)

def locked(d):
    for sub in ("", "/also", "/real"):
        os.chmod(d + sub, 0o555)

kinds = [("private", private_setup, private_kept, None, None),
         ("hard", hard_setup, hard_kept, "also", None),
         ("link", link_setup, link_kept, None, "real")]
ways = [("written", None, None), ("limited", size_limit, None)]
if os.geteuid() != 0:
    ways.append(("unwritable", None, locked))
os.mkdir("force")
for kind, setup, kept, also, real in kinds:
    for ext in ("ge5", "sr5"):
        names = ["out.ge5"] if ext == "ge5" else ["out.sr5", "out.pl5"]
        for way, preexec, lock in ways:
            d = f"force/{kind}-{ext}-{way}"
            what = f"--force over a {kind} .{ext}, {way}"
            for sub in ("", "/also", "/real"):
                os.mkdir(d + sub)
            for n in names:
                setup(d, n)
            if lock:
                lock(d)
            r = subprocess.run([CONV, "photo.ge5", "-o", f"{d}/out.{ext}", "--force"], capture_output=True, text=True,
                               timeout=60, preexec_fn=preexec)
            for sub in ("", "/also", "/real"):
                os.chmod(d + sub, 0o755)
            if way == "written":
                check(r.returncode == 0, f"{what}: status {r.returncode}: {r.stderr.strip()}")
            else:
                check(r.returncode == 1 and len(r.stderr.strip().splitlines()) == 1 and "cannot" in r.stderr,
                      f"{what}: status {r.returncode}, stderr {r.stderr!r}")
            for n in names:
                check(kept(d, n, new[n[-3:]] if way == "written" else old),
                      f"{what}: {n} is not {'the new' if way == 'written' else 'the old'} file as it was")
            want = sorted(names + ["also", "real"])
            check(sorted(os.listdir(d)) == want, f"{what}: {d} holds {sorted(os.listdir(d))}")
            check(sorted(os.listdir(d + "/also")) == (sorted(names) if also else []),
                  f"{what}: also/ holds {os.listdir(d + '/also')}")
            check(sorted(os.listdir(d + "/real")) == (sorted(names) if real else []),
                  f"{what}: real/ holds {os.listdir(d + '/real')}")

# Two inputs of one name into one directory: neither is converted, both
# are named, with or without --force; the others of the batch are.
for d in ("a", "b", "same"):
    os.mkdir(d)
Image.open("grid.png").save("a/x.png")
Image.open("photo.jpg").save("b/x.png")
for extra in ([], ["--force"]):
    code, out, err = conv("a/x.png", "grid.png", "b/x.png", "-o", "same", *extra)
    check(code == 1 and "a/x.png" in err and "b/x.png" in err and "x.GE5" in err,
          f"one output name for two inputs {extra}: status {code}, stderr {err!r}")
    check(sorted(os.listdir("same")) == ["grid.GE5"], f"same/ holds {sorted(os.listdir('same'))} {extra}")
    for n in os.listdir("same"):
        os.unlink("same/" + n)
# An output over another input of the run is refused before anything is written.
Image.open("grid.png").save("same/y.png")
code, out, err = conv("same/y.png", "photo.jpg", "-o", "same", "--to", "png", "--force")
check(code == 1 and "same/y.png" in err and data("same/y.png") == data("a/x.png"), f"over another input: {code} {err!r}")
shutil.rmtree("same")

# A FIFO in place of an input, a palette file or the .PL5 beside a .SR5
# never blocks: refused at once (the .PL5: a warning and the MSX2 palette).
os.mkfifo("fifo.png")
os.mkfifo("fifo.gpl")
ok("photo.ge5", "-o", "fifo.sr5")
os.unlink("fifo.pl5")
os.mkfifo("fifo.pl5")
for args, want, text in ((["fifo.png", "-o", "out/fifo.ge5"], 1, "fifo.png: cannot read: not a regular file"),
                         (["photo.jpg", "-o", "out/fifo.ge5", "--palette", "fifo.gpl"], 1, "fifo.gpl"),
                         (["fifo.sr5", "-o", "out/fifo.ge5"], 0, "no palette file fifo.pl5")):
    try:
        code, out, err = conv(*args)
    except subprocess.TimeoutExpired:
        code, err = None, "timed out"
    check(code == want and text in err, f"{args}: status {code}, stderr {err!r}")
for n in os.listdir("out"):
    os.unlink("out/" + n)

# Tiny files with huge headers are refused from the header, under a memory
# limit far below what their pixels would take.
import struct
bmp = b"BM" + struct.pack("<IHHI", 58, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 8000, 8000, 1, 32, 0, 0, 0, 0, 0, 0) + b"\0" * 4
open("huge.bmp", "wb").write(bmp)
open("huge.tga", "wb").write(bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x1F, 0x40, 0x1F, 32, 0]))
open("cut.gif", "wb").write(b"GIF89a\x40")
def small_memory():
    resource.setrlimit(resource.RLIMIT_AS, (200 << 20, 200 << 20))
# AddressSanitizer reserves terabytes of address space for its shadow and
# cannot start under such a limit: in the sanitizer build the refusals are
# checked without it (the sanitizer then reports any huge allocation).
cache = os.path.join(os.path.dirname(CONV), "CMakeCache.txt")
sanitized = os.path.exists(cache) and "PIQ_SANITIZE:BOOL=ON" in open(cache).read()
for name, text in (("huge.bmp", "cannot hold 8000 x 8000 pixels"), ("huge.tga", "cannot hold 8000 x 8000 pixels"),
                   ("cut.gif", "truncated: the header ends early")):
    r = subprocess.run([CONV, name, "-o", "out/huge.ge5"], capture_output=True, text=True, timeout=60,
                       preexec_fn=None if sanitized else small_memory)
    check(r.returncode == 1 and text in r.stderr, f"{name}: status {r.returncode}, stderr {r.stderr!r}")

# --lock with an entry twice is refused.
code, out, err = conv("photo.jpg", "-o", "x.ge5", "--lock", "1,1")
check(code == 2 and "twice" in err, f"--lock 1,1: status {code}, stderr {err!r}")

# Several at once (-j) give the same files, messages and reports as one at
# a time.
os.mkdir("serial")
os.mkdir("parallel")
batch = ["photo.jpg", "grid.png", "cut.png", "photo.sr5", "fifo.sr5", "im_rle.bmp", "pil_gif.gif", "text.png"]
runs = {}
for d, j in (("serial", "1"), ("parallel", "4")):
    runs[d] = conv(*batch, "-o", d, "--report", "--dither", "floyd-steinberg", "-j", j)
check(runs["serial"][0] == 1 and runs["serial"] == tuple(r.replace("parallel/", "serial/") if isinstance(r, str) else r
                                                          for r in runs["parallel"]),
      f"-j 4 differs from -j 1: {runs}")
check(sorted(os.listdir("serial")) == sorted(os.listdir("parallel")) and
      all(data("serial/" + n) == data("parallel/" + n) for n in os.listdir("serial")), "-j 4 wrote other files")

for f in fails:
    print("FAIL:", f)
if fails:
    sys.exit(1)
print("ok: Pillow and ImageMagick pictures, round trips, piq-script's view, palettes, bad input, --force over what a file is")
PY
