#!/usr/bin/env bash
# cmake --install of the vst3 component, for a user whose home is HOME when installing, under a
# staging DESTDIR: the module lands in that home's ~/.vst3 bundle, executable, and nothing else
# is installed.
#
#   install-bundle.sh BUILD_DIR MODULE_FILE_NAME
set -euo pipefail
build=$1 module=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-vst3-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
HOME="$work/home" DESTDIR="$work/stage" cmake --install "$build" --component vst3 >"$work/log"
want="$work/stage$work/home/.vst3/quorvel.vst3/Contents/$(uname -m)-linux/$module"
installed=$(cd "$work/stage" && find . -type f | sed 's|^\.||')
if [ "$installed" != "${want#"$work/stage"}" ] || [ ! -x "$want" ]; then
  echo "FAIL: installed: ${installed:-nothing}; wanted, executable: ${want#"$work/stage"}" >&2
  cat "$work/log" >&2
  exit 1
fi
echo "ok   installed into ~/.vst3/quorvel.vst3 of the installing user, under DESTDIR"
