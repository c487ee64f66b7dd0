#!/usr/bin/env bash
# The web page in a real browser: builds it with Emscripten into
# BUILD_DIR/web, then browser_test.py drives headless Chromium through
# chromium-driver and Selenium and compares the canvas with piq-script's
# pictures of the same steps. Exits 77 (CTest: skipped), saying why, when
# Emscripten or Chromium is missing or Chromium cannot start.
# Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e.sh"
e2e_start web "${1:-}"
SRC=$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
skip() { echo "SKIP: $*; the browser test did not run"; exit 77; }

need_piq_script
need_pil
command -v emcc >/dev/null || skip "emcc is not installed (Debian packages emscripten, node-acorn)"
command -v chromium >/dev/null || skip "chromium is not installed (Debian package chromium)"
command -v chromedriver >/dev/null || skip "chromedriver is not installed (Debian package chromium-driver)"
"$PY" -c 'import selenium' 2>/dev/null || skip "Selenium is not installed (Debian package python3-selenium)"
program_dir
need_artwork

"$SRC/scripts/build-web.sh" "$BUILD/web" >"$tmp/build.log" 2>&1 ||
  { echo "FAIL: the web build failed:"; tail -n 30 "$tmp/build.log"; exit 1; }
# axe-core for the accessibility check, from the npm registry at the
# version tests/web/package-lock.json pins, kept in BUILD_DIR/web-npm; the
# check is skipped (and says so) when npm cannot get it.
axe=""
npm_dir="$BUILD/web-npm"
axe_js="$npm_dir/node_modules/axe-core/axe.min.js"
if command -v npm >/dev/null; then
  mkdir -p "$npm_dir"
  if [[ ! -f $axe_js ]] || ! cmp -s "$SRC/tests/web/package-lock.json" "$npm_dir/package-lock.json"; then
    cp "$SRC/tests/web/package.json" "$SRC/tests/web/package-lock.json" "$npm_dir/"
    (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error) >"$tmp/npm.log" 2>&1 ||
      { echo "npm ci could not get axe-core:"; tail -n 5 "$tmp/npm.log"; }
  fi
  [[ -f $axe_js ]] && axe=$axe_js
else
  echo "npm is not installed (Debian package npm): no axe-core"
fi
"$PY" "$SRC/tests/web/browser_test.py" "$BUILD/web/page" "$BIN" "$prog" "$tmp" "$axe"
