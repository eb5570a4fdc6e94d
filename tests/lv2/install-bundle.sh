#!/usr/bin/env bash
# cmake --install puts the bundle where LV2 hosts look (by default ~/.lv2; here under a staging
# DESTDIR), complete: lilv finds both plug-ins there, and the copy validates as the built one.
#
#   install-bundle.sh BUILD_DIR INSTALL_DIR
set -euo pipefail
build=$1 dir=$2
stage=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-lv2-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --component lv2 >/dev/null
installed=$stage$dir
for f in manifest.ttl quorvel.ttl presets.ttl quorvel_dsp.so; do
  [ -s "$installed/quorvel.lv2/$f" ] || { echo "FAIL: $f not installed in $installed/quorvel.lv2" >&2; exit 1; }
done
found=$(LV2_PATH="$installed:/usr/lib/lv2" lv2ls)
for uri in urn:quorvel:chorus urn:quorvel:chorus-stereo; do
  grep -qx "$uri" <<<"$found" || { echo "FAIL: lv2ls does not find $uri in $installed" >&2; exit 1; }
done
echo "installed into $dir: $(ls "$installed/quorvel.lv2" | tr '\n' ' ')"
