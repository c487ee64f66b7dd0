#!/usr/bin/env bash
# CPU use of piq idling in its main loop, under Xvfb: starts the program,
# lets the start-up finish (the menu strip is then open), captures the mouse
# with a click into the window as a user would (with xdotool; without it the
# mouse stays free and the figure says so), then reads the process's own
# CPU clock over 30 s of wall time. Prints the figure; exits 1 when it is
# above the target of 0.5 % of one core.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../tests/lib/e2e.sh"
e2e_start idle "${1:-build}"
SECONDS_IDLE=${2:-30}
PIQ=$BUILD/piq
[[ -x $PIQ ]] || { echo "idle_cpu: $PIQ not built" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed" >&2; exit 2; }

start_xvfb || { echo "idle_cpu: $xvfb_error" >&2; exit 2; }

PIQ_RECOVERY_DIR=$tmp/recovery "$PIQ" </dev/null >/dev/null 2>"$tmp/piq.err" &
piq_pid=$!
# The title animation and the two-second title wait: then the main loop idles.
sleep 6
kill -0 "$piq_pid" 2>/dev/null || { echo "idle_cpu: piq ended early: $(cat "$tmp/piq.err")" >&2; exit 2; }

# The click that captures the mouse is the window's own: the program never
# sees it, and the strip stays open.
mouse="mouse free"
if command -v xdotool >/dev/null; then
  win=$(xdotool search --name '^Piq\+' 2>/dev/null | head -n 1)
  if [[ -n $win ]]; then
    xdotool mousemove --window "$win" 100 100 click 1
    sleep 1
    [[ $(xdotool getwindowname "$win") == *captured* ]] && mouse="mouse captured"
  fi
fi

# The process's own CPU clock: the run time the scheduler has counted for
# each of its threads, in nanoseconds (/proc/PID/task/*/schedstat), instead
# of the 10 ms ticks of /proc/PID/stat, too coarse for a figure of 0.5 %.
cpu_ns() { cat /proc/"$piq_pid"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d", n }'; }
t0=$(date +%s.%N)
c0=$(cpu_ns)
sleep "$SECONDS_IDLE"
c1=$(cpu_ns)
t1=$(date +%s.%N)
percent=$(awk -v c0="$c0" -v c1="$c1" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", 100 * (c1 - c0) / 1e9 / (b - a) }')
echo "piq idle in its main loop, ${mouse}, menu strip open: ${percent} % of one core over ${SECONDS_IDLE} s (target: at most 0.5 %)"
awk -v p="$percent" 'BEGIN { exit !(p <= 0.5) }'
