#!/usr/bin/env bash
# Every test: installs what is missing, builds and tests natively (build/native), then proves the
# LV2 bundle in hosts nobody here wrote (sord_validate and lv2info, lv2apply against quorvel
# render, Ardour headless, the editor in jalv.gtk3), then the CLAP plug-ins in clap-info and
# Qtractor and the VST3 plug-in in the SDK's validator, Ardour headless and the SDK's editorhost,
# then cross-builds the 32-bit Windows DLL and its tests (build/win32) and runs them under wine on
# a headless X server, then the 64-bit Windows CLAP and VST3 modules and their tests (build/win64)
# under wine64 there, then cross-builds the ARM64 library with the engine's, the exports' and the
# editor's composition tests (build/arm64) and runs them under qemu-user, then runs the native
# suite under sanitizers and fuzzes the exports for 90 s. Fails if any step fails.
#
#   tools/test-all.sh [STAGE...]    stages: setup native lv2 formats win32 win64 arm64 sanitizers
#                                   fuzz (default: all, in that order)
#
# Environment: QUORVEL_JOBS (parallel build and test jobs, default the number of processors).
# A new stage is a function stage_NAME below and its name in default_stages.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVEL_JOBS:-$(nproc)}
# shellcheck source=tools/build-common.sh
source "$root/tools/build-common.sh"
trap stop_wine EXIT

run_ctest() {  # build dir [ctest options...]
  local dir=$1
  shift
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error --timeout 600 "$@"
}

stage_setup() { bash "$root/tools/setup-deps.sh"; }

# The tests labelled lv2 and formats run third-party hosts and tools; each label has a stage of
# its own.
stage_native() {
  bash "$root/tools/check-format.sh"
  build_native
  run_ctest "$root/build/native" -LE '^(lv2|formats)$'
}

stage_lv2() {
  build_native
  run_ctest "$root/build/native" -L '^lv2$'
}

# The plug-in formats beyond LV2 in tools and hosts nobody here wrote: clap-info, Qtractor, the
# VST3 SDK's validator and editorhost, Ardour.
stage_formats() {
  build_native
  run_ctest "$root/build/native" -L '^formats$'
}

stage_win32() {
  build_win32
  start_wine
  run_ctest "$root/build/win32"
  stop_wine
}

# The 64-bit Windows CLAP module and its tests under wine64, with the native render it is compared
# with.
stage_win64() {
  build_win64
  start_wine /usr/lib/wine/wine64
  run_ctest "$root/build/win64"
  stop_wine
}

stage_arm64() {
  build_arm64
  local suites
  suites=$(IFS='|'; echo "${arm64_suites[*]}")
  ctest --test-dir "$root/build/arm64" -j "$jobs" --output-on-failure --no-tests=error --timeout 600 \
    -R "^($suites)\$"
}

stage_sanitizers() { QUORVEL_JOBS=$jobs bash "$root/tools/test-sanitizers.sh"; }

stage_fuzz() { QUORVEL_JOBS=$jobs bash "$root/tools/fuzz.sh"; }

default_stages=(setup native lv2 formats win32 win64 arm64 sanitizers fuzz)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${default_stages[@]}")
for stage in "${stages[@]}"; do
  declare -F "stage_$stage" >/dev/null || { echo "unknown stage: $stage" >&2; exit 2; }
done

start=$SECONDS
for stage in "${stages[@]}"; do
  echo "== $stage" >&2
  stage_start=$SECONDS
  "stage_$stage"
  echo "== $stage passed ($((SECONDS - stage_start)) s)" >&2
done
echo "== all passed ($((SECONDS - start)) s)" >&2
