#!/usr/bin/env bash
# A component that goes into the installing user's home folder: `cmake --install` puts it under the
# $HOME of that moment (not the one the build was configured with) and below DESTDIR, and only the
# files named there.
#
#   install-home.sh BUILD_DIR COMPONENT FILE...   (FILE relative to the home folder)
set -euo pipefail
build=$1 component=$2
shift 2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install-home.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
home=$scratch/someone
HOME=$home DESTDIR=$scratch/stage cmake --install "$build" --component "$component" >/dev/null
want=$(for f in "$@"; do echo "$scratch/stage$home/$f"; done | sort)
got=$(find "$scratch/stage" -type f | sort)
if [ "$got" != "$want" ]; then
  echo "FAIL: $component installed" >&2
  echo "$got" >&2
  echo "expected" >&2
  echo "$want" >&2
  exit 1
fi
echo "$component: $# files under \$HOME at install time, below DESTDIR"
