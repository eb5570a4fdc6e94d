#!/usr/bin/env bash
# Fuzzes the library's export surface with libFuzzer for a bounded time, starting from the seed
# corpus in tests/fuzz/corpus, and fails on any finding (crash, sanitizer report, broken check,
# leak or timeout). Two fuzzers share the time one after the other: quorvel_engine_fuzzer, a host
# that opens no editor (formats, parameters, audio, threads, misuse), and quorvel_editor_fuzzer,
# the whole host with its editors. Findings are written to the build directory as
# engine-crash-*, editor-leak-* and so on; rerun one with the fuzzer it names:
# <build>/tests/fuzz/quorvel_engine_fuzzer <file>
#
#   tools/fuzz.sh [seconds [engine-seconds]]   (default 90, a third of it to the engine's fuzzer)
#
# The engine's fuzzer reaches all the code it can within seconds and spends the rest on ever more
# combinations of formats, parameters and buffers; the editor's fuzzer, several times slower an
# input, still finds new code after a minute, so it gets the larger part.
#
# The build is the preset fuzz of CMakePresets.json, with the coverage instrumentation added here.
# Environment: QUORVEL_JOBS (build jobs, default the number of processors), QUORVEL_FUZZ_BUILD
# (build directory, default <repo>/build-rel-fuzz), QUORVEL_FUZZ_KEEP (a directory that receives
# the grown corpora as engine/ and editor/, e.g. for tools/fuzz-coverage.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-90}
jobs=${QUORVEL_JOBS:-$(nproc)}
build=${QUORVEL_FUZZ_BUILD:-$root/build-rel-fuzz}
engine_seconds=${2:-$(( (seconds + 2) / 3 ))}
editor_seconds=$(( seconds - engine_seconds ))

# The library gets coverage instrumentation, so that libFuzzer is guided by its code, except
# where the input steers nothing (tests/fuzz/coverage-ignore.txt says which). The list is used
# under a name made of its contents, so that the flags, and with them the build, change with it.
mkdir -p "$build"
ignore_list="$build/coverage-ignore-$(sha1sum <"$root/tests/fuzz/coverage-ignore.txt" | cut -c1-12).txt"
cp "$root/tests/fuzz/coverage-ignore.txt" "$ignore_list"
coverage="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$ignore_list"
cmake -S "$root" --preset fuzz -B "$build" -DCMAKE_C_FLAGS="$coverage" -DCMAKE_CXX_FLAGS="$coverage" \
  >/dev/null
cmake --build "$build" -j "$jobs" --target quorvel_engine_fuzzer quorvel_editor_fuzzer \
  quorvel_recycled_blocks_check

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The quarantine of freed memory is capped at 16 MB (the default, 256 MB, makes up most of the
# memory used); the fuzzers keep the largest blocks, the effects' delay lines, out of it and hand
# them out again themselves (tests/fuzz/RecycledBlocks.cpp). Shadow memory of large blocks (64 kB
# for an effect's delay lines) is cleared in place rather than mapped anew on every allocation
# and release. No single allocation may exceed 64 MB: none of the library's comes near, and one
# that did would come from a size taken from the host unchecked.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:quarantine_size_mb=16:clear_shadow_mmap_threshold=1048576
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The fuzzers keep freed delay-line blocks and hand them out again; first it is shown that every
# misuse of such a block is still reported, each case with the report it must give.
check_blocks() {
  local status=0 output
  output=$("$build/tests/fuzz/quorvel_recycled_blocks_check" "$1" 2>&1) || status=$?
  if [ -z "$2" ]; then
    [ "$status" -eq 0 ] && return 0
  elif [ "$status" -ne 0 ] && grep -q -- "$2" <<<"$output"; then
    return 0
  fi
  echo "the fuzzers' store of large blocks fails its check, case $1 (exit $status, expected ${2:-exit 0}):" >&2
  echo "$output" | head -20 >&2
  return 1
}
check_blocks reuse ""
check_blocks use-after-delete "use-after-poison"
check_blocks double-delete "delete\[\] of a block already deleted"
check_blocks overflow "heap-buffer-overflow"
check_blocks leak "detected memory leaks"
check_blocks mismatch "alloc-dealloc-mismatch"

# fuzz NAME SECONDS: one fuzzer on its own copy of the seeds (the committed ones stay as they are).
fuzz() {
  local name=$1 time=$2 status=0 log="$build/fuzz-$1.log"
  mkdir "$work/$name"
  cp "$root"/tests/fuzz/corpus/* "$work/$name"/
  "$build/tests/fuzz/quorvel_${name}_fuzzer" "$work/$name" -max_total_time="$time" -max_len=4096 \
    -timeout=20 -rss_limit_mb=1024 -malloc_limit_mb=64 -print_final_stats=1 -artifact_prefix="$build/$name-" \
    >"$log" 2>&1 || status=$?
  echo "$name fuzzer, ${time}s:"
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|Done [0-9]+ runs)' \
    "$log" || true
  grep -E 'cov: [0-9]+' "$log" | tail -1 || true
  if [ "$status" -ne 0 ]; then
    echo "the $name fuzzer found a fault (exit $status); the end of its log:" >&2
    tail -40 "$log" >&2
    return 1
  fi
}

failed=0
fuzz engine "$engine_seconds" || failed=1
fuzz editor "$editor_seconds" || failed=1
if [ -n "${QUORVEL_FUZZ_KEEP:-}" ]; then
  mkdir -p "$QUORVEL_FUZZ_KEEP"
  rm -rf "$QUORVEL_FUZZ_KEEP/engine" "$QUORVEL_FUZZ_KEEP/editor"
  cp -r "$work/engine" "$work/editor" "$QUORVEL_FUZZ_KEEP"/
fi
[ "$failed" -eq 0 ] || exit 1
echo "fuzzing: no finding in ${seconds}s"
