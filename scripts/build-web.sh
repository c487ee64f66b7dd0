#!/usr/bin/env bash
# scripts/build-web.sh DIR: builds the web page with Emscripten in DIR; the
# page is DIR/page/ (index.html, index.js, index.wasm: copy the folder to any
# web server).
# Used by run-web.sh and the browser test. Exits 3 when emcc is missing.
set -euo pipefail
dir=${1:?usage: scripts/build-web.sh DIR}
cd "$(dirname "$0")/.."
if ! command -v emcc >/dev/null || ! command -v emcmake >/dev/null; then
  echo "build-web.sh: emcc is not installed (Debian packages emscripten and node-acorn)" >&2
  exit 3
fi
# Debian's Emscripten runs its JavaScript optimiser with the system's
# acorn (node-acorn), which node finds only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [[ ! -f $dir/CMakeCache.txt ]]; then
  emcmake cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DPIQ_SDL=OFF -DPIQ_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j"$(nproc 2>/dev/null || echo 2)" --target piq-web
