#!/usr/bin/env bash
# Makes the pictures of the user guide, docs/guide.md: runs each script
# docs/guide/NN_*.txt through piq-script, in the order of their numbers, in
# one working directory, and writes the pictures they take ("shot NAME.png")
# into OUT_DIR, by default docs/guide/ itself. tests/guide_pictures.sh runs
# it into a directory of its own and compares.
#
#   scripts/guide_shots.sh BUILD_DIR [OUT_DIR]
#
# The runs are made the same every time: the working directory lies at
# ...\MY\PICTURE (the file window shows the end of a long path), the files
# a script saves there and the directories of the list get one fixed date
# before the next script runs, and the pictures are written outside it.
set -eu
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: guide_shots.sh BUILD_DIR [OUT_DIR]}" && pwd)
out=${2:-$src/docs/guide}
[[ -x $build/piq-script ]] || { echo "guide_shots: $build/piq-script is not built" >&2; exit 1; }
for f in PIQ.PCX PIQMENU.PCX; do
  [[ -f $build/$f ]] || { echo "guide_shots: no $f in $build" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/piq-guide.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prog=$tmp/prog
work=$tmp/MY/PICTURE
mkdir -p "$prog" "$work" "$tmp/shots"
cp "$build/PIQ.PCX" "$build/PIQMENU.PCX" "$prog/"

# 7 March at noon: the list shows 07/03 for every entry.
stamp() {
  find "$work" -mindepth 1 -exec touch -h -d '2026-03-07 12:00' {} +
  touch -d '2026-03-07 12:00' "$work" "$tmp/MY"
}

stamp
status=0
for script in "$src"/docs/guide/[0-9][0-9]_*.txt; do
  name=$(basename "$script")
  # The pictures go outside the working directory, so that writing them
  # changes nothing the file window lists.
  sed "s|^shot |shot $tmp/shots/|" "$script" >"$tmp/script.txt"
  if ! (cd "$work" && PIQ_PROGRAM_DIR=$prog timeout 120 "$build/piq-script" "$tmp/script.txt" \
          >"$tmp/out.txt" 2>"$tmp/err.txt"); then
    echo "guide_shots: $name failed: $(cat "$tmp/err.txt")" >&2
    status=1
  fi
  stamp
done
shopt -s nullglob
shots=("$tmp"/shots/*.png)
((${#shots[@]})) || { echo "guide_shots: the scripts took no pictures" >&2; exit 1; }
cp "${shots[@]}" "$out/"
exit $status
