#!/usr/bin/env bash
# The engine's speed as ratios against the in-register crossover pair (bench/ReferenceLoops.h):
# builds the self-timed engine benchmark of the native build or of the 32-bit Windows build, runs
# it pinned with taskset on every processor (the Windows one under wine, on a fresh prefix), and
# prints each processor's headline figures and the whole table of the quietest.
#
#   tools/bench-report.sh [native|win32] [--all] [--rounds N] [--passes N] [--cpus LIST]
#
#   --all      every combination of the settings too, not only the report's cases
#   --rounds   rounds per row (default 101); --passes: times over every processor (default 1)
#   --cpus     processors to run on, as taskset takes them (default: all online)
#
# Why the quietest: some processors share their physical core with other load. That slows a
# throughput-bound loop such as the frame loop by up to 1.5 times but not the latency-bound pair,
# so a ratio flips between two values from processor to processor and from run to run. The run
# with the lowest geometric mean of the engine rows is the one that measured the engine alone.
# The pair's own row (the pair against itself) shows the timing noise that is left.
#
# Run on demand, never by the test stages. Environment: QUORVEL_JOBS (build jobs).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVEL_JOBS:-4}
# shellcheck source=tools/build-common.sh
source "$root/tools/build-common.sh"

build_kind=native
[ $# -gt 0 ] && [[ $1 != -* ]] && { build_kind=$1; shift; }
program_args=() passes=1 cpus=""
while [ $# -gt 0 ]; do
  case $1 in
    --all) program_args+=(--all) ;;
    --rounds) program_args+=(--rounds "$2"); shift ;;
    --passes) passes=$2; shift ;;
    --cpus) cpus=$2; shift ;;
    *) echo "usage: $0 [native|win32] [--all] [--rounds N] [--passes N] [--cpus LIST]" >&2; exit 2 ;;
  esac
  shift
done

case $build_kind in
  native)
    dir=$root/build/native
    configure native
    run=("$dir/bench/quorvel_engine_ratios")
    ;;
  win32)
    dir=$root/build/win32
    configure win32
    run=(wine "$dir/bench/quorvel_engine_ratios.exe")
    ;;
  *) echo "unknown build: $build_kind (native or win32)" >&2; exit 2 ;;
esac
cmake --build "$dir" -j "$jobs" --target quorvel_engine_ratios >&2

# Every processor this process may run on, expanded from taskset's list form.
if [ -z "$cpus" ]; then
  cpus=$(taskset -pc $$ | sed 's/.*: //')
fi
cpu_list=()
IFS=, read -ra ranges <<<"$cpus"
for range in "${ranges[@]}"; do
  if [[ $range == *-* ]]; then
    cpu_list+=($(seq "${range%-*}" "${range#*-}"))
  else
    cpu_list+=("$range")
  fi
done

out=$(mktemp -d)
trap 'stop_wine; rm -rf "$out"' EXIT
[ "$build_kind" = win32 ] && start_wine

# The engine rows are every row after the three reference rows, but for those of a moving sound
# (glide-*, crossfade-*), which are not the steady state.
summary() {  # file: prints "geomean default pair_ns"
  awk '$1 == "default" { d = $4 }
       /^# pair:/ { p = $3 }
       !/^#/ && $1 != "case" && $1 != "pair" && $1 != "copy" && $1 != "bank-run-filter" &&
       $1 !~ /^(glide|crossfade)-/ {
         s += log($4); n++ }
       END { printf "%.3f %.3f %.2f\n", exp(s / n), d, p }' "$1"
}

echo "processor  pass  geomean x_pair  default x_pair  pair ns/frame"
best="" best_score=""
for pass in $(seq "$passes"); do
  for cpu in "${cpu_list[@]}"; do
    file=$out/cpu$cpu-pass$pass.txt
    if ! taskset -c "$cpu" "${run[@]}" "${program_args[@]}" >"$file" 2>"$file.err"; then
      echo "processor $cpu: the benchmark failed:" >&2
      cat "$file.err" >&2
      exit 1
    fi
    read -r score default pair_ns < <(summary "$file")
    printf "%9s %5s %15s %15s %14s\n" "$cpu" "$pass" "$score" "$default" "$pair_ns"
    if [ -z "$best" ] || awk -v a="$score" -v b="$best_score" 'BEGIN { exit !(a < b) }'; then
      best=$file best_score=$score best_cpu=$cpu best_pass=$pass
    fi
  done
done

echo
echo "quietest: processor $best_cpu (pass $best_pass), $build_kind build; ratios are costs per frame"
echo "against the in-register crossover pair measured in the same rounds:"
cat "$best"
