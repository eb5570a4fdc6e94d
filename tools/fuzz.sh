#!/usr/bin/env bash
# Fuzzes the library's export surface with libFuzzer for a bounded time, starting from the seed
# corpus in tests/fuzz/corpus, and fails on any finding (crash, sanitizer report, broken check,
# leak or timeout). Findings are written to the build directory as crash-*, leak-* or timeout-*;
# rerun one with: <build>/tests/fuzz/quorvel_export_fuzzer <file>
#
#   tools/fuzz.sh [seconds]      (default 90)
#
# Environment: QUORVEL_JOBS (build jobs, default the number of processors), QUORVEL_FUZZ_BUILD
# (build directory, default <repo>/build-rel-fuzz).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-90}
jobs=${QUORVEL_JOBS:-$(nproc)}
build=${QUORVEL_FUZZ_BUILD:-$root/build-rel-fuzz}

# The library gets coverage instrumentation, so that libFuzzer is guided by its code, except
# where the input steers nothing (tests/fuzz/coverage-ignore.txt says which; a change to that list
# takes effect in a new build directory).
coverage="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$root/tests/fuzz/coverage-ignore.txt"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_FUZZ=ON -DQUORVEL_SANITIZE=address,undefined \
  -DCMAKE_C_FLAGS="$coverage" -DCMAKE_CXX_FLAGS="$coverage" \
  -DQUORVEL_HOST=OFF -DQUORVEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target quorvel_export_fuzzer

# Work on a copy: the committed seeds stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/tests/fuzz/corpus/* "$work"/

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

status=0
"$build"/tests/fuzz/quorvel_export_fuzzer "$work" -max_total_time="$seconds" -max_len=4096 \
  -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build"/ \
  >"$build"/fuzz.log 2>&1 || status=$?

grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs)' "$build"/fuzz.log \
  || true
grep -E 'cov: [0-9]+' "$build"/fuzz.log | tail -1 || true
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a fault (exit $status); the end of the log:" >&2
  tail -40 "$build"/fuzz.log >&2
  exit 1
fi
echo "fuzzing: no finding in ${seconds}s"
