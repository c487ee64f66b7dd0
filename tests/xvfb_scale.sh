#!/usr/bin/env bash
# The window's size on a laptop screen: piq under Xvfb on a 1366 x 768
# screen without PIQ_SCALE opens a window of a whole scale that leaves room
# for a title bar (at most 720 pixels high: 512 here), and PIQ_ASPECT=16:9
# is refused with a line on stderr, the window keeping square pixels.
# Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start xvfb-scale "${1:-}"
PIQ=$BUILD/piq

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (Debian package xvfb); the window-size test did not run"
  exit 0
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing (the CI script installs it)"; exit 1; }
[[ -x $PIQ ]] || { echo "FAIL: piq not built in $BUILD"; exit 1; }
die() { echo "FAIL: $*"; [[ -f $tmp/piq.err ]] && sed 's/^/  piq stderr: /' "$tmp/piq.err" | tail -20; exit 1; }

program_dir
XVFB_SCREEN=1366x768x24 start_xvfb -noreset || die "$xvfb_error"

(cd "$tmp" && export PIQ_PROGRAM_DIR="$prog" PIQ_ASPECT=16:9 PIQ_RECOVERY_DIR="$tmp/recovery" &&
   unset PIQ_SCALE PIQ_FULLSCREEN && exec "$PIQ" </dev/null >"$tmp/piq.out" 2>"$tmp/piq.err") &
piq_pid=$!
win=
for _ in $(seq 150); do
  win=$(xdotool search --name '^Piq\+' 2>/dev/null | head -n 1)
  [[ -n $win ]] && break
  kill -0 "$piq_pid" 2>/dev/null || die "piq ended before its window opened"
  sleep 0.1
done
[[ -n $win ]] || die "no piq window within 15 s"
sleep 0.5
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[[ $geometry =~ ^([0-9]+)x([0-9]+)$ ]] || die "no geometry for the window (${geometry:-none})"
w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
((h <= 720)) || die "the window is $w x $h on a 1366 x 768 screen: taller than 720"
((h % 256 == 0 && w == h)) || die "the window is $w x $h, not a whole scale of the square screen"
grep -qx "piq: PIQ_ASPECT=16:9 is not 1:1 or 4:3; using 1:1" "$tmp/piq.err" ||
  die "no line on stderr for PIQ_ASPECT=16:9"
echo "the window is $w x $h on a 1366 x 768 screen"
