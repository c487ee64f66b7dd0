#!/usr/bin/env bash
# Builds Piq+ (Release, in build/: piq, piq-script and piq-convert) and starts
# it in its window. Run as root, it first installs the Debian packages the
# build needs that are missing.
# Arguments go to the program ("./run.sh /DEBUG").
set -euo pipefail
cd "$(dirname "$0")"

source scripts/packages.sh
ensure_packages run.sh "${build_packages[@]}" || true

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build -j"$(nproc)" --target piq piq-script piq-convert
exec ./build/piq "$@"
