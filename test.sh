#!/usr/bin/env bash
# Builds everything twice, a Release build in build/ and an AddressSanitizer
# + UndefinedBehaviorSanitizer build in build-asan/, and runs the whole test
# suite (unit tests, script runs, the real-window test under Xvfb) in both.
# Exits non-zero when a build or a test fails.
set -uo pipefail
cd "$(dirname "$0")"

# On a fresh Debian machine, run as root, this installs what the build and
# the tests need first.
source scripts/packages.sh
ensure_packages test.sh "${test_packages[@]}" "${web_test_packages[@]}" || true

jobs=$(nproc 2>/dev/null || echo 2)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
status=0
# PIQ_TEST_BUILD=dir builds into dir and dir-asan instead (a checkout shared
# by several people, each with build directories of their own).
release_dir=${PIQ_TEST_BUILD:-build}
asan_dir=${release_dir}-asan

build() {  # dir, cmake options...
  local dir=$1
  shift
  cmake -S . -B "$dir" "${generator[@]}" "$@" && cmake --build "$dir" -j"$jobs"
}

run_tests() {  # dir
  ctest --test-dir "$1" -j"$jobs" --output-on-failure --timeout 600
}

echo "== Release build ($release_dir/)"
if build "$release_dir" -DCMAKE_BUILD_TYPE=Release; then
  run_tests "$release_dir" || status=1
else
  echo "test.sh: the Release build failed" >&2
  status=1
fi

echo "== Sanitizer build ($asan_dir/)"
if build "$asan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIQ_SANITIZE=ON -DPIQ_BENCH=OFF; then
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    run_tests "$asan_dir" || status=1
else
  echo "test.sh: the sanitizer build failed" >&2
  status=1
fi

if ((status)); then echo "test.sh: FAILED" >&2; else echo "test.sh: all tests passed"; fi
exit $status
