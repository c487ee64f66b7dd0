#!/usr/bin/env bash
# End-to-end runs of piq-script: the text phase on standard output, the
# graphics start, Escape and the quit question out, each hardware check
# failing on its own, bad script lines, screenshots, and that two runs of one
# script give the same pictures. Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start script-runs "${1:-}"
need_piq_script
program_dir

has_line() {  # NAME TEXT: the output has TEXT as a whole line
  grep -qxF -- "$2" "$tmp/$1.out" || fail "$1: no line '$2' in the output"
}

# Width, height, bit depth and colour type of a PNG, from its header.
png_header() {
  local f=$1
  [[ -f $f ]] || { echo "missing"; return; }
  [[ $(head -c 8 "$f" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || { echo "not-png"; return; }
  local h
  h=$(od -An -j16 -N10 -tu1 "$f" | tr -s ' ' | sed 's/^ //')
  set -- $h
  echo "$(($1 << 24 | $2 << 16 | $3 << 8 | $4))x$(($5 << 24 | $6 << 16 | $7 << 8 | $8)) depth $9 type ${10}"
}

# --- A whole run: text phase, graphics, quit question, end by itself.
# The quit dialog stands 80 lines below the top of the screen, so its yes
# button covers columns 105..126 and lines 116..124 of the work page with the
# strip closed, 132..140 with it open; the cursor starts at (128, 128). A
# click outside both buttons leaves the dialog open, so the first click tries
# the closed-strip place and the second the open-strip one.
cat >"$tmp/full.txt" <<'S'
frames 1
key enter
frames 400
shot start.png
page 0 art.png
key escape
frames 20
shot question.png
move -12 -8
frames 2
press left
frames 2
release left
frames 5
move 0 16
frames 2
press left
frames 2
release left
frames 200
S
run_script full /debug
[[ $status -eq 0 ]] || fail "full: exit status $status (stderr: $err)"
has_line full "Piq+ version 0.9ß - MSX Image designer for the PC"
has_line full "$(printf -- '-%.0s' $(seq 79))"
has_line full "Usage: PIQ [/DEBUG]"
has_line full "- checking mouse... Ok"
has_line full "- checking vga adapter... Ok"
has_line full "- checking VESA bios...Ok"
has_line full "               Version: 1.2"
has_line full "                Memory:  1024 kB"
has_line full "    Window granularity:    64 kB"
has_line full "Hit the [ANYKEY]..."
grep -qE '^- checking basememory\.\.\. [0-9]+ bytes\. Ok$' "$tmp/full.out" || fail "full: no memory check line"
for f in start art question; do
  [[ $(png_header "$tmp/work/$f.png") == "256x256 depth 8 type 2" ]] ||
    fail "full: $f.png is not a 256 x 256 RGB PNG ($(png_header "$tmp/work/$f.png"))"
done
cmp -s "$tmp/work/start.png" "$tmp/work/question.png" && fail "full: the quit question changed nothing on the screen"
# The log shows the graphics phase ran and the program ended by itself.
if [[ -f $prog/PIQ_LOG.TXT ]]; then
  grep -q "FINISHED" "$prog/PIQ_LOG.TXT" || fail "full: the log has no closing lines (the program did not end by itself)"
else
  fail "full: /debug wrote no PIQ_LOG.TXT into the program directory"
fi

# --- The same script again gives the same pictures: time is virtual.
mkdir -p "$tmp/first"
mv "$tmp/work/"*.png "$tmp/first/"
rm -f "$prog/PIQ_LOG.TXT"
run_script full
[[ $status -eq 0 ]] || fail "rerun: exit status $status"
for f in start art question; do
  cmp -s "$tmp/first/$f.png" "$tmp/work/$f.png" || fail "rerun: $f.png differs from the first run"
done
[[ -f $prog/PIQ_LOG.TXT ]] && fail "rerun: a log without /DEBUG"

# --- Each failed check ends the program after its own line.
check_fails() {  # NAME HOST-LINE LAST-LINE
  printf 'host %s\nframes 1\nkey enter\nframes 50\n' "$2" >"$tmp/$1.txt"
  run_script "$1"
  [[ $status -eq 0 ]] || fail "$1: exit status $status"
  [[ $(tail -n 1 "$tmp/$1.out") == "$3" ]] || fail "$1: last line is '$(tail -n 1 "$tmp/$1.out")', not '$3'"
  grep -q "Hit the" "$tmp/$1.out" && fail "$1: the key wait came after a failed check"
}
check_fails nomouse "mouse off" "- checking mouse... failed"
check_fails novga "vga off" "- checking vga adapter... failed"
check_fails lowmem "memory 393216" "- checking basememory... 393216 bytes. failed"
check_fails novesa "vesa off" "- checking VESA bios...failed"
[[ $(grep -c "checking" "$tmp/nomouse.out") -eq 1 ]] || fail "nomouse: more than its own check line"
[[ -s $tmp/novga.out ]] && ! grep -q "checking mouse... Ok" "$tmp/novga.out" && fail "novga: no mouse line before it"

# --- Memory one byte above the limit passes.
printf 'host memory 393217\nframes 1\n' >"$tmp/justmem.txt"
run_script justmem
has_line justmem "- checking basememory... 393217 bytes. Ok"

# --- No mode information: no granularity line, and the program still runs.
printf 'host granularity 0\nframes 1\nkey enter\nframes 300\nshot nogran.png\n' >"$tmp/nogran.txt"
run_script nogran
[[ $status -eq 0 ]] || fail "nogran: exit status $status (stderr: $err)"
grep -q "Window granularity" "$tmp/nogran.out" && fail "nogran: a granularity line without mode information"
[[ $(png_header "$tmp/work/nogran.png") == "256x256 depth 8 type 2" ]] || fail "nogran: no screenshot"

# --- A bad line ends the run before the program starts, naming the line.
printf 'frames 1\n# fine so far\nfly 3\n' >"$tmp/bad.txt"
run_script bad
[[ $status -eq 2 ]] || fail "bad: exit status $status, not 2"
[[ $err == *"line 3"* ]] || fail "bad: the message does not name line 3: $err"
[[ -z $out ]] || fail "bad: the program ran: $out"

# --- Scripts refused before the program starts, each with status 2 and a
# message: a missing file, a directory, a page the card does not have, a NUL
# byte (named as such, not taken for the end of the line).
mkdir -p "$tmp/a-directory"
printf 'frames 1\npage 16 p.png\n' >"$tmp/page16.txt"
printf 'frames 1\nshot a\0b.png\n' >"$tmp/nul.txt"
for refused in "no-such-script.txt:cannot read" "a-directory:is a directory" \
               "page16.txt:line 2" "nul.txt:NUL byte"; do
  file=${refused%%:*} says=${refused#*:}
  rerr=$(cd "$tmp/work" && "$BIN" "$tmp/$file" 2>&1 >/dev/null)
  rstatus=$?
  [[ $rstatus -eq 2 ]] || fail "$file: exit status $rstatus, not 2"
  [[ $rerr == *"$says"* ]] || fail "$file: the message does not say '$says': $rerr"
done
[[ -e $tmp/work/p.png || -e $tmp/work/a ]] && fail "a refused script wrote a file"

# --- An unwritable screenshot ends the run with status 1.
printf 'frames 1\nshot %s/no/such/dir/a.png\n' "$tmp" >"$tmp/noshot.txt"
run_script noshot
[[ $status -eq 1 ]] || fail "noshot: exit status $status, not 1"
[[ $err == *"line 2"* ]] || fail "noshot: the message does not name line 2: $err"

end_report "all script runs passed"
