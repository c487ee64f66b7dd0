# Sourced by run.sh, test.sh and .ci/run: the Debian packages Piq+ needs, and
# the step that installs the missing ones when we run as root (or can sudo).

build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libjpeg62-turbo-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The tests also drive the real window under Xvfb and make sample pictures
# with tools other than Piq+ (ImageMagick, Pillow).
# The install test builds the .deb (dpkg-dev) and validates the desktop entry
# and the AppStream metadata.
# openMSX with the C-BIOS system ROMs is the MSX2 that pictures are shown on.
# The whole suite is built with clang too.
test_packages=("${build_packages[@]}" xvfb xauth xdotool x11-apps x11-utils imagemagick python3 python3-pil
  dpkg-dev desktop-file-utils appstream openmsx cbios clang)
# bench/compare.py and the idle figure (not run by the tests): OpenCV and
# Pillow as the peers, ImageMagick for the large JPEG, Xvfb and xdotool for
# piq idling in its window.
bench_packages=(python3 python3-opencv python3-pil imagemagick time xvfb xauth xdotool)
# CI also runs the fuzz targets (scripts/fuzz.sh), which need clang and its
# libFuzzer and sanitizer run times.
fuzz_packages=(clang libclang-rt-14-dev)
# The converter's benchmarks (bench/convert_compare.py, convert_parallel.py)
# set piq-convert beside other tools on scikit-image's photos and the
# ladybird of mate-backgrounds; no test needs them.
convert_bench_packages=(imagemagick python3-pil python3-numpy python3-scipy python3-skimage pngquant mate-backgrounds)
# The web page: Emscripten builds it (its optimiser needs node-acorn; the stb
# code comes from the headers of libstb-dev), python3
# serves it (run-web.sh); the browser test drives Debian's Chromium through
# chromium-driver with Selenium, and npm brings axe-core
# (tests/web/package.json) for its accessibility check.
web_build_packages=(emscripten node-acorn libstb-dev python3)
web_test_packages=("${web_build_packages[@]}" chromium chromium-driver python3-selenium)
# npm itself only where none is on PATH: a machine whose Node.js comes with
# its own npm (NodeSource's nodejs) refuses Debian's npm package, which
# conflicts with it.
command -v npm >/dev/null 2>&1 || web_test_packages+=(npm)

# ensure_packages WHO PACKAGE...: installs the missing ones; without the
# rights to do so, names them and goes on (the build then says what fails).
ensure_packages() {
  local who=$1
  shift
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo=(sudo)
    else
      echo "$who: missing Debian packages: ${missing[*]}" >&2
      echo "$who: install them with: sudo apt-get install ${missing[*]} (or run this as root)" >&2
      return 1
    fi
  fi
  echo "$who: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
