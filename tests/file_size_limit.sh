#!/usr/bin/env bash
# The command-line front ends under a file-size limit (ulimit -f), started
# with SIGXFSZ at its default as a user's shell leaves it: a write past the
# limit fails like one on a full disk and the front end ends with its own
# error status and message, never by the signal, leaving no partial file.
# (The save through the file window is in e2e_files.sh, piq's own ignoring
# of the signal in xvfb_piq.sh.) Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start file-size-limit "${1:-}"
need_piq_script
program_dir
need_artwork
CONV=$BUILD/piq-convert
[[ -x $CONV ]] || { echo "FAIL: $CONV not built"; exit 1; }
command -v env >/dev/null && env --default-signal=XFSZ true 2>/dev/null ||
  { echo "SKIP: env cannot reset a signal here"; exit 0; }

# limited DIR COMMAND...: COMMAND in DIR with files of at most 1 KB;
# status, err.
limited() {
  local dir=$1
  shift
  err=$(cd "$dir" && ulimit -f 1 && exec env --default-signal=XFSZ "$@" 2>&1 >/dev/null)
  status=$?
}

# --- piq-convert: a .GE5 of 27175 bytes cannot be written, an old one stays.
mkdir -p "$tmp/conv"
printf 'old picture' >"$tmp/conv/OUT.GE5"
limited "$tmp/conv" "$CONV" --force "$prog/PIQ.PCX" -o OUT.GE5
((status == 1)) || fail "piq-convert: exit status $status, not 1 (above 128: the signal ended it)"
[[ $err == *"cannot write"* ]] || fail "piq-convert: no message that the file cannot be written: $err"
[[ $(cat "$tmp/conv/OUT.GE5") == "old picture" ]] || fail "piq-convert: the old file was changed"
[[ $(ls "$tmp/conv") == OUT.GE5 ]] || fail "piq-convert: files left behind: $(ls "$tmp/conv" | tr '\n' ' ')"

# --- piq-script: a screenshot larger than the limit ends the run with 1.
printf 'frames 1\nkey enter\nframes 300\nshot big.png\n' >"$tmp/shot.txt"
limited "$tmp/work" "$BIN" "$tmp/shot.txt"
((status == 1)) || fail "piq-script: exit status $status, not 1 (above 128: the signal ended it)"
[[ $err == *"cannot write"* ]] || fail "piq-script: no message that the shot cannot be written: $err"

end_report "the front ends fail cleanly under a file-size limit"
