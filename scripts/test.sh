#!/usr/bin/env bash
# Builds everything, runs the unit and scene tests, the windowed tests under Xvfb,
# then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for 30 seconds on its checked-in corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
WERROR=OFF
[ "${PARKADE_WERROR:-0}" = "1" ] && WERROR=ON

# Line tables only (-g1): sanitizer reports and backtraces keep their files
# and lines, and the builds take about a quarter less time than with -g.
LINES="-g1"

# Includes follow the library graph (the table lives in the script).
python3 scripts/check_layers.py

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARKADE_WERROR=$WERROR \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $LINES -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $LINES -DNDEBUG" >/dev/null
cmake --build build -j"$JOBS"

# The windowed tests need an X display; xvfb-run gives them one.
export PARKADE_XVFB=1
xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir build --output-on-failure -j"$JOBS"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPARKADE_SANITIZE=ON -DPARKADE_TESTS_ONLY=ON \
      -DPARKADE_BENCH=OFF -DPARKADE_WERROR=$WERROR \
      -DCMAKE_CXX_FLAGS_DEBUG="$LINES" -DCMAKE_C_FLAGS_DEBUG="$LINES" >/dev/null
cmake --build build-asan -j"$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$JOBS" -L unit

# Each fuzz target for 30 seconds on its seeds (clang, build-fuzz).
bash scripts/fuzz.sh 30
