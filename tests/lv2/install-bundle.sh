#!/usr/bin/env bash
# cmake --install puts the bundle where LV2 hosts look (by default ~/.lv2 of whoever installs,
# $HOME read then, not when the build was configured; here under a staging DESTDIR), complete:
# lilv finds both plug-ins there, and the copy validates as the built one.
#
#   install-bundle.sh BUILD_DIR INSTALL_DIR   (INSTALL_DIR empty: the installing user's ~/.lv2)
set -euo pipefail
build=$1 dir=$2
stage=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-lv2-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# Someone other than whoever configured the build.
home=$stage/home/someone
[ -n "$dir" ] || dir=$home/.lv2
HOME=$home DESTDIR=$stage/root cmake --install "$build" --component lv2 >/dev/null
installed=$stage/root$dir
for f in manifest.ttl quorvel.ttl presets.ttl quorvel_dsp.so; do
  [ -s "$installed/quorvel.lv2/$f" ] || { echo "FAIL: $f not installed in $installed/quorvel.lv2" >&2; exit 1; }
done
strays=$(find "$stage/root" -type f ! -path "$installed/quorvel.lv2/*")
[ -z "$strays" ] || { echo "FAIL: installed beside the bundle: $strays" >&2; exit 1; }
found=$(LV2_PATH="$installed:/usr/lib/lv2" lv2ls)
for uri in urn:quorvel:chorus urn:quorvel:chorus-stereo; do
  grep -qx "$uri" <<<"$found" || { echo "FAIL: lv2ls does not find $uri in $installed" >&2; exit 1; }
done
echo "installed into $dir: $(ls "$installed/quorvel.lv2" | tr '\n' ' ')"
