#!/usr/bin/env bash
# The real window: piq under Xvfb, driven by real X input through xdotool.
# Start (standard input is not a terminal, so the key wait does not wait),
# compare the window with piq-script's picture of the same moment, capture
# the mouse and move it, press a key, draw repeated lines with quick clicks
# and end them with a quick right click, turn a block by one column with a
# quick click on the rotate panel's arrow, Escape, answer the quit question
# with the mouse, and expect exit status 0; then a bad host setting's line
# on stderr and the close button. Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start xvfb "${1:-}"
PIQ=$BUILD/piq

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (Debian package xvfb); the real-window test did not run"
  exit 0
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing (the CI script installs it)"; exit 1; }
need_pil
command -v import >/dev/null || command -v xwd >/dev/null ||
  { echo "FAIL: neither import (imagemagick) nor xwd (x11-apps) is installed"; exit 1; }
[[ -x $PIQ && -x $BIN ]] || { echo "FAIL: piq or piq-script not built in $BUILD"; exit 1; }
die() { echo "FAIL: $*"; [[ -f $tmp/piq.err ]] && sed 's/^/  piq stderr: /' "$tmp/piq.err" | tail -20; exit 1; }

program_dir
start_xvfb -noreset || die "$xvfb_error"

# The expected pictures, from the headless runner: the screen after start-up,
# and after 10 x 5 mickeys of motion.
cat >"$tmp/expect.txt" <<'S'
frames 1
key enter
frames 600
shot expect_start.png
move 10 5
frames 3
shot expect_moved.png
# The line tool (icon 1, repeated lines on), two lines, then a right click
# ends the tool and opens the strip: no rubber band follows the cursor
# afterwards.
move -114 129
frames 3
press left
frames 2
release left
frames 40
move 36 -175
frames 3
press left
frames 2
release left
frames 10
move 80 40
frames 3
press left
frames 2
release left
frames 10
move 20 30
frames 3
press right
frames 2
release right
frames 10
move -22 -17
frames 3
shot expect_lines.png
S
(cd "$tmp" && PIQ_PROGRAM_DIR=$prog timeout 60 "$BIN" expect.txt >/dev/null 2>"$tmp/script.err") ||
  die "piq-script could not make the expected pictures: $(cat "$tmp/script.err")"

# start_piq WHICH [NAME=VALUE...]: piq at scale 2 (the window is 512 x 512
# and one mickey is two host pixels) with the settings given; piq_pid is piq
# itself (the subshell execs it), win its window once it is open.
start_piq() {
  local which=$1
  shift
  # Pictures are kept in a directory of the test's own, never the user's.
  (cd "$tmp" && export PIQ_PROGRAM_DIR="$prog" PIQ_SCALE=2 PIQ_RECOVERY_DIR="$tmp/recovery-$which" "$@" &&
     exec env --default-signal=XFSZ "$PIQ" </dev/null >"$tmp/piq.out" 2>"$tmp/piq.err") &
  piq_pid=$!
  win=
  for _ in $(seq 150); do
    win=$(xdotool search --name '^Piq\+' 2>/dev/null | head -n 1)
    [[ -n $win ]] && break
    kill -0 "$piq_pid" 2>/dev/null || die "piq ended before its $which window opened"
    sleep 0.1
  done
  [[ -n $win ]] || die "no $which piq window within 15 s"
}

# piq_ended TENTHS: status is piq's exit status once it ended within TENTHS
# tenths of a second, empty when it still runs.
piq_ended() {
  status=
  for _ in $(seq "$1"); do
    if ! kill -0 "$piq_pid" 2>/dev/null; then
      wait "$piq_pid"
      status=$?
      return
    fi
    sleep 0.1
  done
}

# captured YES|NO: within 3 s the window title says the mouse is captured
# (YES) or is not (NO).
captured() {
  local now
  for _ in $(seq 30); do
    [[ $(xdotool getwindowname "$win") == *captured* ]] && now=YES || now=NO
    [[ $now == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

start_piq first PIQ_ASPECT=1:1 PIQ_FULLSCREEN=0

# Started with SIGXFSZ at its default, piq ignores it itself: a save past a
# file-size limit then fails like one on a full disk instead of ending piq.
ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$piq_pid/status" 2>/dev/null)
[[ -n $ignored ]] && (( (16#$ignored >> 24) & 1 )) || die "piq does not ignore SIGXFSZ (SigIgn ${ignored:-unknown})"
grep -q "Hit the \[ANYKEY\]" "$tmp/piq.out" || die "no text phase on the terminal"

# A screenshot that does not come within 10 s is given up and tried again:
# on a heavily loaded machine a grab has been seen to hang with the X server.
grab() {  # FILE: the window's picture, brought back to 256 x 256
  rm -f "$tmp/raw.png"
  if command -v import >/dev/null; then
    timeout -k 2 10 import -window "$win" "$tmp/raw.png" 2>/dev/null || return 1
  else
    timeout -k 2 10 xwd -id "$win" -silent >"$tmp/raw.xwd" 2>/dev/null &&
      convert "xwd:$tmp/raw.xwd" "$tmp/raw.png" || return 1
  fi
  "$PY" - "$tmp/raw.png" "$1" <<'P'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
if im.size != (512, 512):
    sys.exit("window is %dx%d, not 512x512" % im.size)
im.resize((256, 256), Image.NEAREST).save(sys.argv[2])
P
}

same() {  # A B: the number of differing pixels, 0 when equal
  "$PY" - "$1" "$2" <<'P'
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
if a.size != b.size:
    print(a.size[0] * a.size[1]); sys.exit()
d = ImageChops.difference(a, b).convert("L")
print(sum(1 for v in d.getdata() if v))
P
}

[[ $(same "$tmp/expect_start.png" "$tmp/expect_moved.png") == 0 ]] &&
  echo "note: the cursor does not show in the expected pictures (no artwork?): the motion is not seen"

# wait_for EXPECTED: the window shows it within 30 s (the start-up takes
# about three seconds of real time).
wait_for() {
  local diff= deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    if grab "$tmp/got.png"; then
      diff=$(same "$tmp/got.png" "$1")
      [[ $diff == 0 ]] && return 0
    fi
    kill -0 "$piq_pid" 2>/dev/null || die "piq ended while the test waited for $(basename "$1")"
    sleep 0.2
  done
  cp "$tmp/got.png" "${TMPDIR:-/tmp}/piq-xvfb-last.png" 2>/dev/null
  die "the window never showed $(basename "$1") ($diff pixels differ; last picture kept as ${TMPDIR:-/tmp}/piq-xvfb-last.png)"
}

wait_for "$tmp/expect_start.png"

# Keys go to the focused window; without a window manager focus it by hand.
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool key q  # a letter without a command does nothing in the main loop
sleep 0.3
wait_for "$tmp/expect_start.png"

# Capture the mouse with a click (that click is the host's, not the
# program's), then move by real relative motion: 20 x 10 host pixels at
# scale 2 are 10 x 5 mickeys.
xdotool mousemove --window "$win" 256 256
sleep 0.2
xdotool click 1
captured YES || die "the click did not capture the mouse"
xdotool mousemove_relative -- 20 10
wait_for "$tmp/expect_moved.png"

# Ctrl+F10 releases the mouse; motion then no longer reaches the program, and
# the next click captures it again without reaching the program either.
xdotool key ctrl+F10
captured NO || die "Ctrl+F10 did not release the mouse"
xdotool mousemove --window "$win" 100 100
sleep 0.3
wait_for "$tmp/expect_moved.png"
xdotool click 1
captured YES || die "a second click did not capture the mouse again"
sleep 0.3
wait_for "$tmp/expect_moved.png"

# Quick clicks (xdotool's press and release come within one frame) are
# held by the window until the program has read them once, so the program
# sees each of them: the left clicks choose the line tool and draw two
# lines, the right click ends the repeated lines (and no new line starts
# from the same place, its rubber band following the cursor).
xdotool mousemove_relative -- -228 258   # to icon 1 on the strip, (24, 262)
sleep 0.3
xdotool click 1
sleep 0.8                                # the strip slides away
xdotool mousemove_relative -- 72 -350    # to (60, 80)
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove_relative -- 160 80     # to (140, 120)
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove_relative -- 40 60      # to (160, 150)
sleep 0.3
xdotool click 3
sleep 0.3
xdotool mousemove_relative -- -44 -34    # back to (138, 133)
wait_for "$tmp/expect_lines.png"

# B chooses the freehand tool, a quick click on the colour window takes
# white, and two quick clicks paint two dots. R chooses the block rotate;
# two quick clicks select (50, 70)-(170, 160) around the dots, and a quick
# click on the panel's right arrow turns the block by exactly one column:
# held for two of the program's reads it would turn it by two.
xdotool key b
sleep 0.8                                # the strip slides away
xdotool mousemove_relative -- -260 -4    # to swatch 15, (8, 131)
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove_relative -- 184 -62    # to (100, 100)
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove_relative -- 40 20      # to (120, 110)
sleep 0.3
xdotool click 1
sleep 0.3
xdotool key r
sleep 0.3
xdotool mousemove_relative -- -140 -80   # to (50, 70)
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove_relative -- 240 180    # to (170, 160)
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove_relative -- -60 158    # to the right arrow, (140, 239)
sleep 0.5
grab "$tmp/before_rotate.png" || die "no picture of the window before the rotation"
xdotool click 1
sleep 0.8
grab "$tmp/after_rotate.png" || die "no picture of the window after the rotation"
turned=$("$PY" - "$tmp/before_rotate.png" "$tmp/after_rotate.png" <<'P'
import sys
from PIL import Image
a = Image.open(sys.argv[1]).convert("RGB").load()
b = Image.open(sys.argv[2]).convert("RGB").load()
x1, y1, x2, y2 = 50, 70, 170, 160
w = x2 - x1 + 1
def turned(n):
    return all(b[x, y] == a[x1 + (x - x1 - n) % w, y] for x in range(x1, x2 + 1) for y in range(y1, y2 + 1))
print(next((n for n in range(8) if turned(n)), "none"))
P
)
[[ $turned == 1 ]] || die "a quick click on the rotate panel's right arrow turned the block by $turned columns, not 1"
xdotool click 3                          # the panel closes, the strip opens
sleep 0.8
xdotool mousemove_relative -- -4 -212    # back to (138, 133)
sleep 0.3

# Escape brings up the quit question; the cursor now stands at (138, 133).
# The yes button covers columns 105..126 and lines 116..124 with the strip
# closed, 132..140 with it open: try both places, a click outside both
# buttons leaves the dialog open.
xdotool key Escape
sleep 0.5
xdotool mousemove_relative -- -44 -26   # to (116, 120)
sleep 0.3
xdotool click 1
sleep 0.5
if kill -0 "$piq_pid" 2>/dev/null; then
  xdotool mousemove_relative -- 0 32    # to (116, 136)
  sleep 0.3
  xdotool click 1
fi

piq_ended 100
[[ -n $status ]] || die "piq did not end after the quit question was answered"
piq_pid=
[[ $status -eq 0 ]] || die "piq ended with status $status"

# SIGINT in the editor acts as the close button: it puts Escape into the
# keyboard buffer, and the quit question comes up. A second one within two
# seconds ends the run at once.
# A host setting that cannot be used is said on stderr, with what is used
# instead.
start_piq second PIQ_ASPECT=wide
wait_for "$tmp/expect_start.png"
grep -qx "piq: PIQ_ASPECT=wide is not 1:1 or 4:3; using 1:1" "$tmp/piq.err" ||
  die "no warning on stderr for PIQ_ASPECT=wide"
kill -INT "$piq_pid"
changed=
for _ in $(seq 25); do
  grab "$tmp/got.png" && [[ $(same "$tmp/got.png" "$tmp/expect_start.png") != 0 ]] && { changed=1; break; }
  kill -0 "$piq_pid" 2>/dev/null || die "the first close request ended piq"
  sleep 0.2
done
[[ -n $changed ]] || die "the close request did not bring up the quit question"
kill -INT "$piq_pid"
piq_ended 50
[[ -n $status ]] || die "a second close request did not end piq"
piq_pid=
[[ $status -eq 0 ]] || die "piq ended with status $status after two close requests"

# SIGTERM (a logout, a shutdown) writes what is unsaved and ends piq: two
# dots of colour 9, the second drawn right after the first was kept, so
# that only the signal can keep it.
start_piq third
wait_for "$tmp/expect_start.png"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool mousemove --window "$win" 256 256
sleep 0.2
xdotool click 1                           # captures the mouse
captured YES || die "the click did not capture the mouse in the third run"
xdotool click 1                           # on the picture: closes the strip
sleep 0.8
xdotool mousemove_relative -- -600 -600   # to (0, 0)
sleep 0.2
xdotool mousemove_relative -- 16 166      # colour 9 of the colour window, (8, 83)
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove_relative -- 284 134     # to (150, 150)
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove_relative -- 40 0        # to (170, 150)
sleep 0.3
xdotool click 1
sleep 0.3
title=$(xdotool getwindowname "$win")
[[ $title == "Piq+ * - "* ]] || die "the title does not mark the unsaved picture: $title"
kill -TERM "$piq_pid"
piq_ended 50
[[ -n $status ]] || die "piq did not end within 5 s of SIGTERM"
piq_pid=
"$PY" - "$tmp/recovery-third/PICTURE1.SR5" <<'PY' || die "SIGTERM did not keep both dots"
import sys
data = open(sys.argv[1], "rb").read()
def colour(x, y):
    b = data[7 + 128 * y + x // 2]
    return b >> 4 if x % 2 == 0 else b & 15
sys.exit(0 if len(data) == 27143 and colour(150, 150) == 9 and colour(170, 150) == 9 else 1)
PY

# SIGINT in the text phase, where nothing can be lost, ends piq at once.
"$PY" - "$PIQ" "$prog" "$tmp" <<'PY' || die "SIGINT in the text phase did not end piq within 3 s"
import os, pty, signal, subprocess, sys, time
piq, prog, tmp = sys.argv[1:4]
master, slave = pty.openpty()
env = dict(os.environ, PIQ_PROGRAM_DIR=prog, PIQ_RECOVERY_DIR=os.path.join(tmp, "recovery-text"))
p = subprocess.Popen([piq], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, cwd=tmp, env=env)
os.close(slave)
out, deadline = b"", time.time() + 15
while b"ANYKEY" not in out and time.time() < deadline:
    try:
        out += os.read(master, 4096)
    except OSError:
        break
if b"ANYKEY" not in out:
    p.kill()
    sys.exit(1)
time.sleep(0.3)
p.send_signal(signal.SIGINT)
try:
    p.wait(3)
except subprocess.TimeoutExpired:
    p.kill()
    sys.exit(1)
PY
echo "the real-window run passed"
