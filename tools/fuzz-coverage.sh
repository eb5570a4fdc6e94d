#!/usr/bin/env bash
# How much of the library's source the fuzzers reach with a corpus: runs each input once through
# a build with source-based coverage (no sanitizers) and reports lines, regions and branches of
# the library's own files (not tests, not the embedded pictures and font). The figure does not
# depend on how the fuzzers are instrumented, so it compares corpora and fuzzers of any version.
#
#   tools/fuzz-coverage.sh [engine=DIR] [editor=DIR] ...
#       (default: both fuzzers on tests/fuzz/corpus; each argument runs one fuzzer on one corpus,
#        and the report is of all of them together)
#
# Environment: QUORVEL_JOBS (build jobs), QUORVEL_FUZZ_COVERAGE_BUILD (build directory, default
# <repo>/build-cov-fuzz).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVEL_JOBS:-$(nproc)}
build=${QUORVEL_FUZZ_COVERAGE_BUILD:-$root/build-cov-fuzz}
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=("engine=$root/tests/fuzz/corpus" "editor=$root/tests/fuzz/corpus")

flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_FUZZ=ON -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DQUORVEL_HOST=OFF -DQUORVEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target quorvel_engine_fuzzer quorvel_editor_fuzzer >/dev/null

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
objects=()
for run in "${runs[@]}"; do
  name=${run%%=*} corpus=${run#*=}
  fuzzer="$build/tests/fuzz/quorvel_${name}_fuzzer"
  [ -x "$fuzzer" ] || { echo "no fuzzer '$name' (engine or editor)" >&2; exit 2; }
  LLVM_PROFILE_FILE="$profiles/$name-%p.profraw" ASAN_OPTIONS=detect_leaks=0 \
    "$fuzzer" "$corpus" -runs=0 -max_len=4096 >/dev/null 2>&1
  objects+=(-object "$fuzzer")
done
llvm-profdata merge -o "$profiles/all.profdata" "$profiles"/*.profraw
# The first object is given as it is, the others with -object.
llvm-cov report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" \
  --ignore-filename-regex='(/tests/|^/usr/|/embedded/)' |
  awk '$1 == "TOTAL" {
    printf "regions %d of %d (%s), lines %d of %d (%s), branches %d of %d (%s)\n",
      $2 - $3, $2, $4, $8 - $9, $8, $10, $11 - $12, $11, $13 }'
