#!/usr/bin/env bash
# Pictures to and from a real openMSX (C-BIOS MSX2, SDL's dummy video and
# audio drivers, a TMPDIR and HOME of the test's own, so nothing of the
# user's is touched), one emulator for the whole test: a picture shown with
# piq-convert --openmsx and openMSX's own screenshot compared by colour
# level, the CPU parked, the picture taken back byte for byte, a converted
# photo as piq-convert writes it, no openMSX, a socket that refuses and one
# that never answers, a machine in another mode, a
# machine that is no MSX2; then F12 in piq's window under Xvfb: page 2 of
# the editor on the MSX, and F12 refused on an MSX1 and with no openMSX.
# Skipped, saying so, when openMSX or C-BIOS is not installed (the F12 part
# when Xvfb is not). Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start openmsx "${1:-}"
CONV=$BUILD/piq-convert
[[ -x $CONV ]] || { echo "FAIL: $CONV not built"; exit 1; }

# Command lines that cannot run, openMSX or not: status 2, the reason first.
while IFS='|' read -r args says; do
  read -ra argv <<<"$args"
  err=$(cd "$tmp" && "$CONV" "${argv[@]}" 2>&1 >/dev/null)
  code=$?
  [[ $code == 2 && $(head -n 1 <<<"$err") == *"$says"* ]] ||
    fail "piq-convert $args: status $code, first line $(head -n 1 <<<"$err"), not status 2 with: $says"
done <<'T'
x.ge5 --openmsx -o y.ge5|--openmsx writes no file: leave out -o
a.ge5 b.ge5 --openmsx|--openmsx shows one input, not 2
--from-openmsx x.ge5 -o y.ge5|--from-openmsx takes no input file (x.ge5)
--from-openmsx|no output (-o)
--openmsx|no input
--openmsx --from-openmsx -o y.ge5|--openmsx and --from-openmsx do not go together
x.ge5 --openmsx=|--openmsx= needs a socket
x.ge5 --openmsx=/a --openmsx=/b|two openMSX sockets named: /a and /b
T
((failures == 0)) || end_report ""

# Sockets that are no openMSX, openMSX or not: one nobody listens on any
# more, and one that takes the connection and never answers (given up after
# the client's 5 seconds, never a hang).
need_pil
"$PY" - "$CONV" "$tmp" <<'PY' || failures=$((failures + 1))
import os, socket, subprocess, sys
CONV, TMP = sys.argv[1:3]
fails = []
dead = os.path.join(TMP, "dead.sock")
s = socket.socket(socket.AF_UNIX)
s.bind(dead)
s.close()
silent = os.path.join(TMP, "silent.sock")
listener = socket.socket(socket.AF_UNIX)
listener.bind(silent)
listener.listen(1)
for args, says in (([os.path.join(TMP, "x.ge5"), "--openmsx=" + dead], "connection refused (no openMSX listens there)"),
                   (["--from-openmsx=" + silent, "-o", os.path.join(TMP, "y.ge5")],
                    f"openMSX ({silent}) did not answer within 5 s")):
    if "x.ge5" in args[0]:
        open(args[0], "wb").write(b"\xfe\x00\x00\xff\x69\x00\x00" + bytes(27136))
    r = subprocess.run([CONV, *args], capture_output=True, text=True, timeout=60)
    lines = r.stderr.splitlines()
    if not (r.returncode == 1 and len(lines) == 1 and says in lines[0]):
        fails.append(f"piq-convert {' '.join(args)}: status {r.returncode}, stderr {r.stderr!r}, not one line with {says!r}")
if os.path.exists(os.path.join(TMP, "y.ge5")):
    fails.append("a file was written from a socket that never answered")
for f in fails:
    print("FAIL:", f)
sys.exit(1 if fails else 0)
PY
((failures == 0)) || end_report ""

if ! command -v openmsx >/dev/null; then
  echo "SKIP: openMSX is not installed (Debian packages openmsx and cbios); the openMSX test did not run"
  exit 0
fi
if [[ ! -f /usr/share/cbios/cbios_main_msx2.rom && ! -f /usr/share/openmsx/systemroms/cbios_main_msx2.rom ]]; then
  echo "SKIP: C-BIOS is not installed (Debian package cbios); the openMSX test did not run"
  exit 0
fi
need_pil

omx=$tmp/openmsx
mkdir -p "$omx/home" "$omx/tmp" "$tmp/work" "$tmp/none"
omx_pid=
trap '[[ -n $omx_pid ]] && kill "$omx_pid" 2>/dev/null; e2e_cleanup' EXIT
(cd "$omx" && export HOME="$omx/home" TMPDIR="$omx/tmp" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy &&
   exec openmsx -machine C-BIOS_MSX2 -command "set mute on" </dev/null >"$omx/log" 2>&1) &
omx_pid=$!

"$PY" - "$CONV" "$omx" "$omx_pid" "$tmp/work" "$tmp/none" <<'PY'
import os, subprocess, sys
from PIL import Image
from openmsx_control import Control, wait_for_socket

CONV, OMX, PID, WORK, NONE = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
os.chdir(WORK)
fails = []

def check(cond, msg):
    if not cond:
        fails.append(msg)

sock = wait_for_socket(f"{OMX}/tmp", PID)
if not sock:
    log = open(f"{OMX}/log", errors="replace").read()[-2000:]
    sys.exit(f"FAIL: openMSX gave no control socket within 30 s; its output:\n{log}")
omsx = Control(sock)
# piq-convert finds the one openMSX in the TMPDIR it was started with.
env = dict(os.environ, TMPDIR=f"{OMX}/tmp")

def conv(*args, tmpdir=None):
    e = env if tmpdir is None else dict(os.environ, TMPDIR=tmpdir)
    r = subprocess.run([CONV, *args], capture_output=True, text=True, timeout=60, env=e)
    return r.returncode, r.stdout, r.stderr

def ok(*args):
    code, _, err = conv(*args)
    check(code == 0, f"piq-convert {' '.join(args)}: status {code}: {err.strip()}")

def refused(args, says, tmpdir=None):
    code, _, err = conv(*args, tmpdir=tmpdir)
    lines = err.splitlines()
    check(code == 1 and len(lines) == 1 and says in err,
          f"piq-convert {' '.join(args)}: status {code}, stderr {err!r}, expected one line with {says!r}")

def data(name):
    return open(name, "rb").read() if os.path.exists(name) else b""

def level(v):
    return round(v * 7 / 255)

# Sixteen grid colours in a pattern whose neighbours differ (both nibbles of
# every byte), down to the last line.
shown = [(l * 9 << 2) | (l * 9 >> 4) for l in range(8)]
grid = [(shown[i % 8], shown[(i * 3 + 1) % 8], shown[(i // 8) * 5 + 1]) for i in range(16)]
im = Image.new("RGB", (256, 212))
im.putdata([grid[(x + 3 * y + x // 16) % 16] for y in range(212) for x in range(256)])
im.save("grid.png")
ok("grid.png", "-o", "grid.ge5")

# Shown: openMSX's raw screenshot (320 x 240; the 256 x 212 picture at 32,
# 14 with the border around it) agrees with the picture level by level.
ok("grid.ge5", "--openmsx")
omsx.frames(3)
omsx(f"screenshot -raw {WORK}/shot.png")
shot = Image.open("shot.png").convert("RGB")
check(shot.size == (320, 240), f"openMSX's raw screenshot is {shot.size}, not 320 x 240")
if shot.size == (320, 240):
    px, want = shot.load(), im.load()
    wrong = [(x, y) for y in range(212) for x in range(256)
             if tuple(map(level, px[32 + x, 14 + y])) != tuple(map(level, want[x, y]))]
    check(not wrong, f"{len(wrong)} pixels of openMSX's screen differ by level from the picture, first {wrong[:3]}")
    # The border is the backdrop, colour 0, as the picture's colour 0 shows.
    entry0 = data("grid.ge5")[7 + 27136:7 + 27138]
    if len(entry0) == 2:
        border = (entry0[0] >> 4 & 7, entry0[1] & 7, entry0[0] & 7)
        check(tuple(map(level, px[5, 5])) == border, f"the border shows {px[5, 5]}, not entry 0 {border}")

# The MSX's program is parked: interrupts off, PC in the loop at FD9Ah, and
# the screen stays as it was frames later.
regs = bytes.fromhex(omsx("binary encode hex [debug read_block {CPU regs} 0 28]"))
pc = regs[20] << 8 | regs[21]
check(regs[27] & 3 == 0, f"interrupts still on (IFF {regs[27]})")
check(pc in (0xFD9A, 0xFD9B), f"the CPU runs at {pc:04X}h, not in the parking loop at FD9Ah")
check(omsx("binary encode hex [debug read_block memory 0xFD9A 2]") == "18fe",
      "no JR to itself at FD9Ah")
omsx.frames(10)
omsx(f"screenshot -raw {WORK}/later.png")
check(data("later.png") and Image.open("later.png").convert("RGB").tobytes() == shot.tobytes(),
      "the screen changed after the picture was shown")
# The palette where MSX programs look for it.
check(bytes.fromhex(omsx("binary encode hex [debug read_block VRAM 0x7680 32]")) ==
      data("grid.ge5")[7 + 27136:7 + 27168], "the palette at 7680h is not the picture's")

# Taken back: the same file, byte for byte.
ok("--from-openmsx", "-o", "back.ge5")
check(data("back.ge5") == data("grid.ge5") and len(data("grid.ge5")) == 27175,
      f"the picture taken back differs from the one shown ({len(data('back.ge5'))} bytes)")
ok("--from-openmsx=" + sock, "-o", "back.png")
check(data("back.png") and list(Image.open("back.png").convert("RGB").getdata()) == list(im.getdata()),
      "the PNG taken back with the socket named is not the picture")

# An input is converted as for a file: a photo shown is what piq-convert
# writes for it.
subprocess.run(["convert", "logo:", "-resize", "400x300", "photo.jpg"], check=True)
ok("photo.jpg", "-o", "photo.ge5", "--dither", "floyd-steinberg")
code, out, err = conv("photo.jpg", "--openmsx", "--dither", "floyd-steinberg", "--report")
check(code == 0 and out.startswith("photo.jpg on openMSX: mean "), f"--openmsx --report: status {code}, {out!r} {err!r}")
ok("--from-openmsx", "-o", "photo_back.ge5")
check(data("photo_back.ge5") == data("photo.ge5") and data("photo.ge5"),
      "the photo shown is not the one piq-convert writes")

# Failures: one line, status 1, the MSX untouched.
refused(["grid.ge5", "--openmsx"], "no openMSX is running (no socket in " + NONE, tmpdir=NONE)
refused(["--from-openmsx", "-o", "none.ge5"], "no openMSX is running", tmpdir=NONE)
refused(["grid.ge5", f"--openmsx={WORK}/grid.ge5"], "not a socket")
check(not os.path.exists("none.ge5"), "a file was written without openMSX")
omsx("debug write {VDP regs} 0 0x0E")  # GRAPHIC 7
refused(["--from-openmsx", "-o", "mode.ge5"], "the MSX shows screen 8 (GRAPHIC 7), not screen 5")
check(not os.path.exists("mode.ge5"), "a file was written from a screen that is not screen 5")
omsx("debug write {VDP regs} 0 0x00")
omsx("debug write {VDP regs} 1 0x70")  # TEXT 1
refused(["--from-openmsx", "-o", "mode.ge5"], "the MSX shows screen 0 (TEXT 1, 40 columns), not screen 5")

# A reset brings the MSX's own program back: the CPU leaves the loop.
omsx("reset")
omsx.frames(10)
regs = bytes.fromhex(omsx("binary encode hex [debug read_block {CPU regs} 0 28]"))
check((regs[20] << 8 | regs[21]) not in (0xFD9A, 0xFD9B), "the CPU stays in the parking loop after a reset")

# An MSX1 has no screen 5: refused before anything is written to it.
omsx("machine C-BIOS_MSX1")
omsx("set pause on")  # its own start-up would change its memory
before = omsx("binary encode hex [debug read_block VRAM 0 16384]")
refused(["grid.ge5", "--openmsx"], "openMSX runs C-BIOS_MSX1, an MSX, not an MSX2")
refused(["--from-openmsx", "-o", "msx1.ge5"], "not an MSX2")
check(omsx("binary encode hex [debug read_block VRAM 0 16384]") == before, "the MSX1's video memory changed")
omsx("set pause off")
omsx("machine C-BIOS_MSX2")
omsx.close()

for f in fails:
    print("FAIL:", f)
sys.exit(1 if fails else 0)
PY
status=$?
((status == 0)) || { sed 's/^/  openMSX: /' "$omx/log" | tail -5; exit 1; }

# F12 in piq's window sends the picture shown: the editor at its start,
# taken back from openMSX, agrees with page 2 as piq-script shows it at the
# same moment wherever that shows one of the picture's colours (the cursor
# and the colour window's frames are interface colours, taken to the
# nearest).
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: Xvfb or xdotool is not installed; F12 in the window did not run"
  echo "openMSX: shown, taken back, refusals all right"
  exit 0
fi
[[ -x $BUILD/piq && -x $BIN ]] || { echo "FAIL: piq or piq-script not built in $BUILD"; exit 1; }
program_dir
need_artwork
sock=$(echo "$omx"/tmp/openmsx-*/socket."$omx_pid")
omsx() { "$PY" "$E2E_LIB/openmsx_control.py" "$sock" "$@"; }
printf 'frames 1\nkey enter\nframes 600\npage 2 expect_start.png\n' >"$tmp/expect.txt"
(cd "$tmp" && PIQ_PROGRAM_DIR=$prog timeout 60 "$BIN" expect.txt >/dev/null 2>"$tmp/script.err") ||
  { echo "FAIL: piq-script: $(cat "$tmp/script.err")"; exit 1; }
start_xvfb -noreset || { echo "FAIL: $xvfb_error"; exit 1; }
(cd "$tmp" && export PIQ_PROGRAM_DIR="$prog" PIQ_SCALE=1 TMPDIR="$omx/tmp" && unset PIQ_OPENMSX &&
   exec "$BUILD/piq" </dev/null >"$tmp/piq.out" 2>"$tmp/piq.err") &
piq_pid=$!
win=
for _ in $(seq 150); do
  win=$(xdotool search --name '^Piq\+' 2>/dev/null | head -n 1)
  [[ -n $win ]] && break
  kill -0 "$piq_pid" 2>/dev/null || { echo "FAIL: piq ended before its window opened"; exit 1; }
  sleep 0.1
done
[[ -n $win ]] || { echo "FAIL: no piq window within 15 s"; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"

# piq_says TEXT [TENTHS]: piq's stderr has a line with TEXT within TENTHS
# tenths of a second (100).
piq_says() {
  for _ in $(seq "${2:-100}"); do
    grep -qF "$1" "$tmp/piq.err" && return 0
    sleep 0.1
  done
  return 1
}
# The editor takes a few seconds to start: F12 until the picture is there
# (given up after a minute).
sent=
verdict="no answer to F12"
deadline=$((SECONDS + 60))
while ((SECONDS < deadline)); do
  : >"$tmp/piq.err"
  xdotool key F12
  piq_says "piq: F12: " 20 || continue
  (cd "$tmp" && TMPDIR="$omx/tmp" "$CONV" --from-openmsx -o "$tmp/f12.png" --force >/dev/null 2>&1) || continue
  verdict=$("$PY" - "$tmp/f12.png" "$tmp/expect_start.png" <<'P'
import sys
from PIL import Image
got = Image.open(sys.argv[1])
pal = got.getpalette()[:48]
colours = {tuple(pal[3 * i:3 * i + 3]) for i in range(16)}
got, want = got.convert("RGB").load(), Image.open(sys.argv[2]).convert("RGB").load()
compared = [(x, y) for y in range(212) for x in range(256) if want[x, y] in colours]
wrong = [p for p in compared if got[p] != want[p]]
print("same" if len(compared) > 0.9 * 256 * 212 and not wrong else f"{len(wrong)} of {len(compared)} differ")
P
)
  [[ $verdict == same ]] && { sent=yes; break; }
  sleep 0.3
done
[[ -n $sent ]] || fail "F12: the picture on openMSX never matched piq-script's start ($verdict)"
grep -qxF "piq: F12: the picture shown is on openMSX (palette 1)" "$tmp/piq.err" ||
  fail "F12: piq said: $(cat "$tmp/piq.err")"
[[ $(xdotool getwindowname "$win") == *"F12: the picture shown is on openMSX (palette 1)"* ]] ||
  fail "F12: the title is $(xdotool getwindowname "$win")"

# Refused on an MSX1, with a second openMSX's socket beside this one (this
# script's own process stands in for it: both are named), then with no
# openMSX at all: one line each, piq runs on.
omsx "machine C-BIOS_MSX1" >/dev/null
: >"$tmp/piq.err"
xdotool key F12
piq_says "piq: F12: not sent to openMSX: openMSX runs C-BIOS_MSX1, an MSX, not an MSX2" ||
  fail "F12 on an MSX1: piq said: $(cat "$tmp/piq.err")"
other=$(dirname "$sock")/socket.$$
: >"$other"
: >"$tmp/piq.err"
xdotool key F12
piq_says "piq: F12: not sent to openMSX: several openMSX are running:" ||
  fail "F12 with two openMSX: piq said: $(cat "$tmp/piq.err")"
grep -qF "$sock" "$tmp/piq.err" && grep -qF "$other" "$tmp/piq.err" ||
  fail "F12 with two openMSX: not both named: $(cat "$tmp/piq.err")"
rm -f "$other"
kill "$omx_pid"
wait "$omx_pid" 2>/dev/null
omx_pid=
: >"$tmp/piq.err"
xdotool key F12
piq_says "piq: F12: not sent to openMSX: no openMSX is running (no socket in $omx/tmp/openmsx-" ||
  fail "F12 without openMSX: piq said: $(cat "$tmp/piq.err")"
[[ $(wc -l <"$tmp/piq.err") == 1 ]] || fail "F12 without openMSX: more than one line: $(cat "$tmp/piq.err")"
kill -0 "$piq_pid" 2>/dev/null || fail "piq ended after F12"
end_report "openMSX: shown, taken back, refusals, F12 in the window all right"
