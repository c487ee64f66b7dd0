#!/usr/bin/env bash
# Builds everything three times, a Release build in build/, an
# AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/ and,
# when clang is here, a Release build with clang in build-clang/, and runs
# the whole test suite (unit tests, script runs, the real-window test under
# Xvfb) in each (the web page, which Emscripten builds whatever the native
# compiler, only in the first); then the GoogleTest binary of the Release
# build once more, in one process in shuffled order, with a seed it prints.
# Exits non-zero when a build or a test fails.
#   PIQ_WERROR=ON            warnings in the product code fail the build (CI)
#   PIQ_SHUFFLE_SEED=N       the shuffled run's seed, to repeat one (1..99999)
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
clang_dir=${release_dir}-clang
werror=(-DPIQ_WERROR="${PIQ_WERROR:-OFF}")

build() {  # dir, cmake options...
  local dir=$1
  shift
  cmake -S . -B "$dir" "${generator[@]}" "$@" && cmake --build "$dir" -j"$jobs"
}

# The tests that drive a real-time peer (the window under Xvfb, Chromium,
# openMSX) can miss one of their deadlines on a loaded machine: a test that
# fails runs once more, and only a test that fails twice fails the run (ctest
# names every failed try in its output).
run_tests() {  # dir, ctest options...
  local dir=$1
  shift
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 600 --repeat until-pass:2 "$@"
}

echo "== Release build ($release_dir/)"
if build "$release_dir" -DCMAKE_BUILD_TYPE=Release "${werror[@]}"; then
  run_tests "$release_dir" || status=1
else
  echo "test.sh: the Release build failed" >&2
  status=1
fi

echo "== Sanitizer build ($asan_dir/)"
if build "$asan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIQ_SANITIZE=ON -DPIQ_BENCH=OFF "${werror[@]}"; then
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    run_tests "$asan_dir" || status=1
else
  echo "test.sh: the sanitizer build failed" >&2
  status=1
fi

echo "== clang build ($clang_dir/)"
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "test.sh: no clang here (Debian package clang): the clang build is left out"
elif CC=clang CXX=clang++ build "$clang_dir" -DCMAKE_BUILD_TYPE=Release "${werror[@]}"; then
  # The page is built and tested once, in the Release build.
  run_tests "$clang_dir" -E '^web_browser$' || status=1
else
  echo "test.sh: the clang build failed" >&2
  status=1
fi

# The suite in one process in an order of its own: a test that leans on
# what another left behind fails here, where CTest's one process per test
# hides it.
seed=${PIQ_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
echo "== GoogleTest shuffled, seed $seed ($release_dir/piq-tests --gtest_shuffle --gtest_random_seed=$seed)"
if [[ -x $release_dir/piq-tests ]]; then
  (cd "$release_dir" && ./piq-tests --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) || {
    echo "test.sh: the shuffled run failed; repeat it with PIQ_SHUFFLE_SEED=$seed ./test.sh, or in $release_dir/:" \
         "./piq-tests --gtest_shuffle --gtest_random_seed=$seed" >&2
    status=1
  }
else
  echo "test.sh: no $release_dir/piq-tests to run shuffled" >&2
  status=1
fi

if ((status)); then echo "test.sh: FAILED" >&2; else echo "test.sh: all tests passed"; fi
exit $status
