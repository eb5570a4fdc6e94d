#!/usr/bin/env bash
# The main job: installs what is missing, builds everything (native and the 32-bit Windows DLL),
# then runs `quorvel demo`: a synthesised bass riff rendered dry and through presets by the
# command-line host, which drives the native library only through its exports, and a picture of
# the editor, all written into quorvel-demo/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVEL_JOBS:-$(nproc)}
# shellcheck source=tools/build-common.sh
source "$root/tools/build-common.sh"

bash "$root/tools/setup-deps.sh"
build_native
build_win32
"$root/build/native/host/quorvel" demo
