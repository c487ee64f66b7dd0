#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while on a copy
# of its seed corpus (fuzz/corpus/). Exits non-zero when the build fails or a
# target finds a crash, a sanitizer report, a leak or an input that hangs;
# the input that did it is kept in the build directory and named in the log.
# Without clang or its libFuzzer run time it says so and does nothing.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 60)
#   PIQ_FUZZ_BUILD=dir                       (default build-fuzz)
#   PIQ_FUZZ_SEED=N                          libFuzzer's random seed (default 1,
#                                            so that a CI run is repeatable: a
#                                            slower machine only stops earlier on
#                                            the same path; 0 for a new seed each run)
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
seed=${PIQ_FUZZ_SEED:-1}
dir=${PIQ_FUZZ_BUILD:-build-fuzz}
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz.sh: no clang here: the fuzz targets are not run"
  exit 0
fi
runtime=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null)
if [[ ! -f $runtime ]]; then
  echo "fuzz.sh: clang has no libFuzzer run time (Debian: libclang-rt-14-dev): the fuzz targets are not run"
  exit 0
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=$(nproc 2>/dev/null || echo 2)
echo "== Fuzz targets ($dir/, $seconds s each)"
mkdir -p "$dir"
if ! { CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DPIQ_FUZZ=ON -DPIQ_SDL=OFF -DPIQ_BENCH=OFF &&
       cmake --build "$dir" -j"$jobs" --target piq-fuzz-pcx piq-fuzz-screen5 piq-fuzz-script piq-fuzz-convert; } >"$dir/build.log" 2>&1; then
  tail -30 "$dir/build.log" >&2
  echo "fuzz.sh: the fuzz build failed (log: $dir/build.log)" >&2
  exit 1
fi

status=0
# target, seed directory, longest input
for run in "pcx pcx 80000" "screen5 screen5 80000" "script script 4096" "convert convert 80000"; do
  set -- $run
  work="$dir/fuzz-run/$1"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/found"
  cp fuzz/corpus/"$2"/* "$work/corpus/"
  # -timeout: an input that takes 10 s counts as a hang; -error_exitcode and
  # -timeout_exitcode make every finding fail the run.
  if (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$OLDPWD/$dir/fuzz/piq-fuzz-$1" -max_total_time="$seconds" -seed="$seed" \
        -max_len="$3" -timeout=10 -rss_limit_mb=2048 -error_exitcode=77 -timeout_exitcode=78 \
        -artifact_prefix=found/ -print_final_stats=1 corpus >log.txt 2>&1); then
    echo "fuzz.sh: piq-fuzz-$1: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/log.txt" | tail -1), nothing found"
  else
    status=1
    echo "fuzz.sh: piq-fuzz-$1 FOUND something; the input is in $work/found/:" >&2
    grep -E "ERROR|SUMMARY|==[0-9]+==|Test unit written" "$work/log.txt" | head -20 >&2
  fi
done
exit $status
