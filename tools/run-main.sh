#!/usr/bin/env bash
# The main job: installs what is missing, builds everything (native and the 32-bit Windows DLL),
# then loads the native library as a host does and prints the effect's identity read through its
# exports.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVEL_JOBS:-$(nproc)}
# shellcheck source=tools/build-common.sh
source "$root/tools/build-common.sh"

bash "$root/tools/setup-deps.sh"
build_native
build_win32
"$root/build/native/tools/quorvel_identity" "$root/build/native/plugin/QuorvelX.so"
