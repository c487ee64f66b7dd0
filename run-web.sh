#!/usr/bin/env bash
# Builds Piq+ for the browser (Emscripten, in build-web/) and serves the page
# on http://127.0.0.1:8000/ (PIQ_WEB_PORT=N for another port). Run as root,
# it first installs the Debian packages the build needs that are missing.
# ./run-web.sh --build-only only builds; the page is static (build-web/page/:
# index.html, index.js, index.wasm, nothing else) and can be put on any web
# server. Only that folder is served.
set -euo pipefail
cd "$(dirname "$0")"

build_only=0
for arg in "$@"; do
  case $arg in
    --build-only) build_only=1 ;;
    *) echo "usage: ./run-web.sh [--build-only]" >&2; exit 2 ;;
  esac
done
port=${PIQ_WEB_PORT:-8000}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "run-web.sh: PIQ_WEB_PORT=$port is not a port number from 1 to 65535" >&2
  exit 2
fi
port=$((10#$port))

source scripts/packages.sh
ensure_packages run-web.sh "${web_build_packages[@]}" || true

scripts/build-web.sh build-web
echo "run-web.sh: the page is in build-web/page/ ($(du -cb build-web/page/* | tail -n 1 | cut -f1) bytes)"
((build_only)) && exit 0
echo "run-web.sh: Piq+ is on http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page
