#!/usr/bin/env bash
# The native suite under sanitizers:
#   1. AddressSanitizer with UndefinedBehaviorSanitizer, leak detection on: every native test.
#      Built with clang: GCC's AddressSanitizer does not check the loads and stores of SSE
#      intrinsics (the engine writes its output frames with them), clang's does.
#   2. ThreadSanitizer: the suites whose tests carry the CTest label "threads".
# Any sanitizer report fails the run (reports abort the test, which then fails).
#
#   tools/test-sanitizers.sh [asan|tsan|all]     (default all)
#
# The builds are the presets asan and tsan of CMakePresets.json.
# Environment: QUORVEL_JOBS (parallel build and test jobs, default the number of processors),
# CC/CXX (compilers, default the presets' clang/clang++), QUORVEL_BUILD_PREFIX (default
# <repo>/build-rel: dirs <prefix>-asan, <prefix>-tsan).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVEL_JOBS:-$(nproc)}
prefix=${QUORVEL_BUILD_PREFIX:-$root/build-rel}
what=${1:-all}

# halt_on_error with -fno-sanitize-recover=all (set by QUORVEL_SANITIZE) makes every report fatal.
asan=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1
export ASAN_OPTIONS=$asan:check_initialization_order=1:strict_init_order=1:detect_odr_violation=2
export LSAN_OPTIONS=report_objects=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=1

configure() {  # preset, dir
  cmake -S "$root" --preset "$1" -B "$2" ${CC:+"-DCMAKE_C_COMPILER=$CC"} \
    ${CXX:+"-DCMAKE_CXX_COMPILER=$CXX"} >/dev/null
}

run_asan() {
  local dir=$prefix-asan
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: $dir"
  configure asan "$dir"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error
}

# The suites whose tests are labelled "threads", read from the test lists CMake writes for each
# GoogleTest executable, so that only those are built with ThreadSanitizer.
thread_suites() {
  local dir=$1 file
  for file in "$dir"/tests/*/*_include.cmake; do
    [ -e "$file" ] || continue
    pattern='TEST_PROPERTIES \[==\[LABELS;([^]]*;)?threads(;|\])'
    if grep -Eq "$pattern" "$file"; then
      basename "$file" | sed 's/\[[0-9]*\]_include\.cmake$//'
    fi
  done | sort -u
}

run_tsan() {
  local dir=$prefix-tsan
  echo "== ThreadSanitizer: $dir"
  configure tsan "$dir"
  mapfile -t suites < <(thread_suites "$dir")
  if [ ${#suites[@]} -eq 0 ]; then
    echo "no test suite carries the label threads" >&2
    return 1
  fi
  echo "suites labelled threads: ${suites[*]}"
  cmake --build "$dir" -j "$jobs" --target "${suites[@]}"
  ctest --test-dir "$dir" -j "$jobs" -L '^threads$' --output-on-failure --no-tests=error
}

case $what in
  asan) run_asan ;;
  tsan) run_tsan ;;
  all) run_asan; run_tsan ;;
  *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac
