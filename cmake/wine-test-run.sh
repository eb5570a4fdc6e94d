#!/usr/bin/env bash
# Runs one Windows test program under wine:  wine-test-run.sh WINE PROGRAM [ARGS...]
#
# A program's own faults reach wine as Windows exceptions and end it with an exit code. wine 8
# itself, though, now and then dies by a signal while a process ends just after its threads did
# (a segmentation fault in its own thread teardown, seen in about 1 run in 300 of a test that
# joins six threads and exits), or kills a process whose exit it found slow. A run that ends by
# a signal is therefore run once more, and said so; a second one fails the test.
set -u
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
"$@"
status=$?
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
  echo "wine-test-run: wine died by signal $((status - 128)); running the test once more" >&2
  "$@"
  status=$?
fi
exit "$status"
