#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (every library there is
# instrumented for coverage and the sanitizers) and runs each one for a set
# time on a scratch copy of its checked-in corpus (fuzz/corpus/<name>), a few
# at a time. Prints one line per target (executions, edges and features
# reached) and fails when any target finds a crash, a leak or a time-out;
# the input that did it is kept and its path printed.
#   scripts/fuzz.sh [SECONDS]      (default FUZZ_SECONDS or 60)
# FUZZ_JOBS: targets run at once (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
SECS=${1:-${FUZZ_SECONDS:-60}}
JOBS=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
BUILD=${FUZZ_BUILD:-build-fuzz}

launch=()
if command -v ccache >/dev/null 2>&1; then
  launch=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DPARKADE_FUZZ=ON -DPARKADE_TESTS_ONLY=ON -DPARKADE_BENCH=OFF "${launch[@]}" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target fuzzers

WORK=$(mktemp -d "${TMPDIR:-/tmp}/parkade-fuzz-XXXXXX")
# libFuzzer reports what the sanitizers find itself (and keeps the input).
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
export BUILD SECS WORK
run_one() {
  local name=$1 short=${1#fuzz_}
  mkdir -p "$WORK/$short/new" "$WORK/$short/found"
  local seeds=()
  [ -d "fuzz/corpus/$short" ] && seeds=("fuzz/corpus/$short")
  local rc=0
  "$BUILD/bin/$name" -max_total_time="$SECS" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$WORK/$short/found/" "$WORK/$short/new" "${seeds[@]}" >"$WORK/$short/log" 2>&1 || rc=$?
  echo "$rc" >"$WORK/$short/rc"
}
export -f run_one
targets=$(cd "$BUILD/bin" && ls fuzz_* | sort)
printf '%s\n' $targets | xargs -P "$JOBS" -I{} bash -c 'run_one {}'

failed=0
printf '%-16s %12s %8s %8s  %s\n' target executions edges features result
for name in $targets; do
  short=${name#fuzz_}
  log="$WORK/$short/log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  cov=$(grep -o ' cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  ft=$(grep -o ' ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  found=$(ls "$WORK/$short/found" 2>/dev/null | head -1)
  result=ok
  if [ "$(cat "$WORK/$short/rc")" != 0 ] || [ -n "$found" ]; then
    result="FOUND ${found:-a failure}: $WORK/$short/found (log $log)"
    failed=1
  fi
  printf '%-16s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
if [ "$failed" = 1 ]; then
  for name in $targets; do
    short=${name#fuzz_}
    [ "$(cat "$WORK/$short/rc")" = 0 ] && continue
    echo "== $name"
    grep -E -A12 'ERROR: |runtime error|deadly signal|Test unit written' "$WORK/$short/log" | head -40 || true
  done
  exit 1
fi
rm -rf "$WORK"
