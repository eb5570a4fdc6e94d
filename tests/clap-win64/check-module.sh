#!/usr/bin/env bash
# What a Windows x64 host finds in quorvel.clap: a PE32+ x86-64 DLL that exports clap_entry and
# nothing else, and imports Windows' own DLLs alone (no compiler runtime DLL that a user's system
# lacks).
#   check-module.sh OBJDUMP MODULE
set -uo pipefail

objdump=$1 module=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

headers=$("$objdump" -p "$module") || { echo "FAIL: $objdump cannot read $module"; exit 1; }
format=$(sed -n 's/.*file format //p' <<<"$headers" | head -n1)
magic=$(awk '$1 == "Magic" { print $2; exit }' <<<"$headers")
machine=$("$objdump" -f "$module" | sed -n 's/^architecture: \([^,]*\).*/\1/p')
echo "format $format, magic $magic, architecture $machine"
[ "$format" = pei-x86-64 ] || fail "file format $format, not pei-x86-64"
[ "$magic" = 020b ] || fail "optional header magic $magic, not 020b (PE32+)"
[ "$machine" = i386:x86-64 ] || fail "architecture $machine, not x86-64"
# The flags, one a line under "Characteristics".
awk '/^Characteristics/ { on = 1; next } on && !/^\t/ { exit } on { print }' <<<"$headers" |
  grep -qx $'\tDLL' || fail "not a DLL"

# The export table's name list: lines "[   0] name" after "[Ordinal/Name Pointer] Table".
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
               on && /^[[:space:]]*\[ *[0-9]+\]/ { print $NF; next }
               on && NF == 0 { on = 0 }' <<<"$headers")
echo "exports: $(tr '\n' ' ' <<<"$exports")"
[ "$exports" = clap_entry ] || fail "exports other than clap_entry alone"

imports=$(awk '/^[[:space:]]*DLL Name:/ { print $3 }' <<<"$headers")
echo "imports: $(tr '\n' ' ' <<<"$imports")"
[ -n "$imports" ] || fail "no import found (cannot read the import table)"
# Windows' own DLLs (the C runtime as msvcrt or the universal one with its api sets).
system='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|uxtheme|dwmapi|'
system+='imm32|winmm|version|shlwapi|msimg32|msvcrt|ucrtbase|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
while read -r dll; do
  [ -z "$dll" ] && continue
  grep -qiE "$system" <<<"$dll" || fail "imports $dll, which is not a Windows system DLL"
done <<<"$imports"

[ "$failures" -eq 0 ] || exit 1
echo "ok: $module"
