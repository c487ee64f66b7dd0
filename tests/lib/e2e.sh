# Sourced by the shell tests and the idle benchmark (it lives below tests/lib/
# so that CTest does not take it for a test of its own). It gives them:
#   e2e_start NAME BUILD_ARG  BUILD (absolute), BIN (piq-script), a temporary
#                             directory $tmp removed at exit together with a
#                             piq ($piq_pid) and an Xvfb ($xvfb_pid) still
#                             running, and fail/failures
#   e2e_with_artwork NAME BUILD_ARG
#                             e2e_start, need_piq_script, need_pil,
#                             program_dir and need_artwork in one: the set-up
#                             of a test that runs piq-script with the artwork
#   need_piq_script           ends the test when piq-script is not built
#   need_pil                  PY, a python3 that has PIL (Debian's python3-pil
#                             lives with the system interpreter, a python3
#                             earlier on PATH may not have it), with this
#                             folder on PYTHONPATH for piq_e2e.py
#   program_dir               $prog, a program directory of the test's own with
#                             the built artwork, and $tmp/work to run in, so
#                             that tests in parallel never meet
#   need_artwork              ends the test when there is no PIQMENU.PCX
#   run_script NAME [ARGS]    piq-script on $tmp/NAME.txt in $tmp/work; status,
#                             out and err ($tmp/NAME.out, $tmp/NAME.err)
#   start_xvfb [ARGS]         an Xvfb on a free display of its own (its screen
#                             XVFB_SCREEN, 1024x1024x24 unless set), DISPLAY set;
#                             false (xvfb_error says why) when none started
#   expect_shots NAME...      a failure for each NAME.png missing in $tmp/work
#   end_report TEXT           the failure count and status 1, or TEXT

E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

e2e_start() {
  BUILD=$(cd "${2:?build directory}" && pwd)
  BIN=$BUILD/piq-script
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/piq-$1.XXXXXX")
  xvfb_pid=
  piq_pid=
  failures=0
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  [[ -n $piq_pid ]] && kill "$piq_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [[ -n ${KEEP_TMP:-} ]] || rm -rf "$tmp"
}

e2e_with_artwork() {
  e2e_start "$1" "$2"
  need_piq_script
  need_pil
  program_dir
  need_artwork
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

need_piq_script() {
  [[ -x $BIN ]] || { echo "FAIL: $BIN not built"; exit 1; }
}

need_pil() {
  PY=
  local p
  for p in /usr/bin/python3 python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import PIL' 2>/dev/null; then PY=$p; break; fi
  done
  [[ -n $PY ]] || { echo "FAIL: no python3 with PIL (Debian package python3-pil)"; exit 1; }
  export PYTHONPATH=$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}
}

program_dir() {
  prog=$tmp/prog
  mkdir -p "$prog" "$tmp/work"
  cp "$BUILD"/*.PCX "$prog"/ 2>/dev/null || true
}

need_artwork() {
  [[ -f $prog/PIQMENU.PCX ]] || { echo "FAIL: no PIQMENU.PCX in $BUILD"; exit 1; }
}

run_script() {
  local name=$1
  shift
  (cd "$tmp/work" && PIQ_PROGRAM_DIR=$prog timeout 120 "$BIN" "$tmp/$name.txt" "$@" \
      >"$tmp/$name.out" 2>"$tmp/$name.err")
  status=$?
  out=$(cat "$tmp/$name.out")
  err=$(cat "$tmp/$name.err")
}

# Xvfb picks a free display itself and writes its number to fd 3.
start_xvfb() {
  xvfb_error=
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x1024x24}" -nolisten tcp "$@" 3>"$tmp/display" 2>"$tmp/xvfb.err" &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [[ -s $tmp/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { xvfb_error="Xvfb did not start: $(cat "$tmp/xvfb.err")"; return 1; }
    sleep 0.1
  done
  [[ -s $tmp/display ]] || { xvfb_error="Xvfb gave no display number"; return 1; }
  export DISPLAY=:$(head -n 1 "$tmp/display")
}

expect_shots() {
  local f
  for f in "$@"; do
    [[ -f $tmp/work/$f.png ]] || fail "no $f.png: the program ended early"
  done
}

end_report() {
  if ((failures)); then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1"
}
