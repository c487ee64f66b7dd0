#!/usr/bin/env bash
# Builds Piq+ (Release, in build/) and starts it in its window. Run as root,
# it first installs the Debian packages the build needs that are missing.
# Arguments go to the program ("./run.sh /DEBUG").
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "run.sh: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "run.sh: missing Debian packages: ${missing[*]}" >&2
    echo "run.sh: install them with: sudo apt-get install ${missing[*]} (or run this script as root)" >&2
  fi
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build -j"$(nproc)" --target piq piq-script
exec ./build/piq "$@"
