#!/usr/bin/env bash
# The VST3 SDK's own validator on the bundle: every one of its tests must pass.
#
#   validator.sh VALIDATOR VST3_BUNDLE [-e]
# VALIDATOR is a command line ("RUNNER... validator.exe" under wine).
set -euo pipefail
validator=$1 bundle=$2
shift 2
log=$(mktemp "${TMPDIR:-/tmp}/quorvel-validator.XXXXXX")
trap 'rm -f "$log"' EXIT
status=0
read -r -a command <<<"$validator"
"${command[@]}" "$@" "$bundle" >"$log" 2>&1 || status=$?
result=$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log" || true)
echo "${result:-no result}"
if [ "$status" -ne 0 ] || ! grep -q ', 0 tests failed' <<<"$result"; then
  echo "--- the validator (exit $status), its failures:" >&2
  grep -E -B 15 'Failed\]|ERROR' "$log" >&2 || tail -n 40 "$log" >&2
  exit 1
fi
