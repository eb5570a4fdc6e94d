#!/usr/bin/env bash
# Drives the editor in the Windows test host with the real X pointer and checks it on screen.
#   drive-editor.sh WINE HOST_EXE LIBRARY OUT_DIR
# LIBRARY as the host sees it (Z:/...). Needs DISPLAY and a wineserver started after the display
# (the caller's WINEPREFIX); exits 77 (skipped) without a display. The last screenshot stays in
# OUT_DIR/editor.png. Every wait has a time limit.
set -uo pipefail

wine=$1 host_exe=$2 library=$3 out=$4
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: DISPLAY is not set; the real-pointer test needs an X display (tools/test-all.sh starts Xvfb)"
  exit 77
fi
for tool in xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/setup-deps.sh installs it)"; exit 1; }
done
mkdir -p "$out"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

title="Quorvel editor host $$"
coproc HOST { exec "$wine" "$host_exe" "$library" --title "$title" --at 40 30 --seconds 200 2>&1; }
host_pid=$HOST_PID
host_in=${HOST[1]} host_out=${HOST[0]}
# Whatever happens, the host does not outlive the driver.
# The pointer is parked in the screen's far corner afterwards: left over a place where the other
# tests' windows appear, it would reach them (wine tells a window it appears under the pointer).
trap 'kill "$host_pid" 2>/dev/null; xdotool mousemove 1023 767 2>/dev/null' EXIT

reply=""
ask() {  # ask LINE: one line to the host, its one-line answer in $reply
  echo "$*" >&"$host_in" || { echo "FAIL: the host has gone"; exit 1; }
  IFS= read -r -t 20 reply <&"$host_out" || { echo "FAIL: no answer to '$*'"; exit 1; }
  reply=${reply%$'\r'}
}
param() { ask "get $1"; echo "${reply#* }"; }

IFS= read -r -t 90 ready <&"$host_out" || { echo "FAIL: the host did not start"; exit 1; }
ready=${ready%$'\r'}
case "$ready" in
  "ready 560 285") ;;
  *) echo "FAIL: the host said '$ready'"; exit 1 ;;
esac

window=""
for _ in $(seq 1 50); do
  window=$(xdotool search --all --pid "$host_pid" --name "^${title}\$" 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "FAIL: no X window titled '$title' for process $host_pid"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X wy=$Y
[ "$WIDTH" = 560 ] && [ "$HEIGHT" = 285 ] || fail "host window is ${WIDTH}x${HEIGHT}, not the editor's 560x285"
echo "host window $window at $wx,$wy"

# The screen, as a PPM of the editor's area, and pixels read from it.
shot="$out/shot.ppm"
snap() {
  ask sync
  xwd -root -silent | convert xwd:- -crop "560x285+${wx}+${wy}" +repage "$shot"
}
# red X Y: the red channel of the editor's pixel at X,Y in the last snap.
red() { convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- | awk 'NR == 2 { sub(/^.*\(/, ""); split($0, c, ","); print int(c[1]); exit }'; }

# Buttons: left, top; the LED is 19 right of and 11 below the corner, the click goes to its middle.
declare -A bx=([bass]=60 [lofi]=178 [mono]=258 [stereo]=297 [dual]=336 [haas]=375)
by=187
led() {  # led NAME: lit, dark or unclear
  local r
  r=$(red $((bx[$1] + 19)) $((by + 11)))
  if [ "$r" -gt 200 ]; then echo lit; elif [ "$r" -lt 140 ]; then echo dark; else echo "unclear($r)"; fi
}
click() {
  xdotool mousemove $((wx + bx[$1] + 19)) $((wy + by + 22)) mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
# until_param I V: waits up to 5 s for parameter I to equal V (within 1e-4).
until_param() {
  local v
  for _ in $(seq 1 50); do
    v=$(param "$1")
    awk -v a="$v" -v b="$2" 'BEGIN { d = a - b; exit !(d < 1e-4 && d > -1e-4) }' && { echo "$v"; return 0; }
    sleep 0.1
  done
  echo "$v"
  return 1
}
# until_leds EXPECTED NAMES...: waits up to 5 s for the LEDs of NAMES to read EXPECTED (e.g. "lit dark").
until_leds() {
  local expected=$1 got
  shift
  for _ in $(seq 1 25); do
    snap
    got=""
    for n in "$@"; do got="$got $(led "$n")"; done
    [ "${got# }" = "$expected" ] && { echo "$expected"; return 0; }
    sleep 0.2
  done
  echo "${got# }"
  return 1
}

# Knobs: centre in the editor, parameter index.
declare -A kx=([cutoff]=79 [delay]=197 [depth]=291 [rate]=384 [feedback]=477 [mix]=477)
declare -A ky=([cutoff]=99 [delay]=99 [depth]=99 [rate]=99 [feedback]=99 [mix]=211)
declare -A ki=([cutoff]=1 [delay]=2 [depth]=3 [rate]=4 [feedback]=5 [mix]=8)

# dot NAME: the middle of the white core of the knob's dot, "X Y", from the last snap.
dot() {
  local cx=${kx[$1]} cy=${ky[$1]}
  convert "$shot" -crop "35x35+$((cx - 17))+$((cy - 17))" +repage -depth 8 txt:- |
    awk -v ox=$((cx - 17)) -v oy=$((cy - 17)) -v cx="$cx" -v cy="$cy" '
      NR > 1 {
        split($1, p, /[,:]/); x = p[1] + ox; y = p[2] + oy
        s = $2; gsub(/[()]/, "", s); split(s, c, ",")
        m = c[1]; if (c[2] < m) m = c[2]; if (c[3] < m) m = c[3]
        if ((x - cx) ^ 2 + (y - cy) ^ 2 <= 289 && m > 245) { sx += x; sy += y; n++ }
      }
      END { if (n) printf "%.2f %.2f\n", sx / n + 0.5, sy / n + 0.5; else print "none" }'
}
# expected_dot NAME VALUE: where the dot of a knob at VALUE belongs (radius 12, gap of 1/7 turn).
expected_dot() {
  awk -v cx="${kx[$1]}" -v cy="${ky[$1]}" -v v="$2" 'BEGIN {
    w = 1 / 7; f = (1 - w) * (1 - v) + w / 2 - 0.25; a = 2 * 3.14159265358979 * f
    printf "%.2f %.2f\n", cx + 12 * cos(a), cy - 12 * sin(a) }'
}
near() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " "); exit !((p[1]-q[1])^2 + (p[2]-q[2])^2 <= 2.25) }'; }

# 1. Dragging a knob: only the release reaches the effect.
cx=$((wx + kx[depth])) cy=$((wy + ky[depth]))
before=$(param 3)
xdotool mousemove "$cx" $((cy - 25)) mousedown 1
sleep 0.1
xdotool mousemove $((cx + 15)) $((cy - 15))
sleep 0.1
xdotool mousemove $((cx + 25)) "$cy"
sleep 0.3
held=$(param 3)
[ "$held" = "$before" ] && pass "depth unchanged while the knob is held ($held)" || fail "depth changed to $held before the release"
xdotool mouseup 1
want=$(awk 'BEGIN { printf "%.7f", (0.75 - 1 / 14) / (6 / 7) }')
got=$(until_param 3 "$want") && pass "depth dragged to $got" || fail "depth is $got after the drag, want $want"
snap
d=$(dot depth) e=$(expected_dot depth "$want")
near "$d" "$e" && pass "depth dot at $d" || fail "depth dot at $d, want $e"

# A drag that leaves the window keeps going to the knob that holds the pointer, and the release
# out there still ends it: from straight above the mix knob to far right of the window.
cx=$((wx + kx[mix])) cy=$((wy + ky[mix]))
xdotool mousemove "$cx" $((cy - 25)) mousedown 1
sleep 0.1
xdotool mousemove $((cx + 60)) $((cy + 5))
sleep 0.1
xdotool mousemove $((cx + 200)) $((cy + 30))
sleep 0.2
xdotool mouseup 1
want=$(awk 'BEGIN { f = atan2(-30, 200) / (2 * 3.14159265358979); printf "%.7f", (0.75 - 1 / 14 - f) / (6 / 7) }')
got=$(until_param 8 "$want") && pass "mix dragged outside the window to $got" || fail "mix is $got after a drag outside the window, want $want"

# 2. Each mode button picks its mode and lights only its own LED.
values=(0 0.333333343 0.666666687 1)
modes=(mono stereo dual haas)
for i in 1 3 0 2 2; do
  m=${modes[$i]}
  click "$m"
  got=$(until_param 6 "${values[$i]}") && pass "$m: channel mode $got" || fail "$m: channel mode $got, want ${values[$i]}"
  expected=""
  for j in 0 1 2 3; do [ "$j" = "$i" ] && expected="$expected lit" || expected="$expected dark"; done
  got=$(until_leds "${expected# }" mono stereo dual haas) && pass "$m: LEDs $got" || fail "$m: LEDs '$got', want '${expected# }'"
done

# 3. The two switches toggle at the release.
click bass
got=$(until_param 0 0) && pass "bass mode off ($got)" || fail "bass mode $got after a click"
got=$(until_leds dark bass) && pass "bass mode LED dark" || fail "bass mode LED $got"
click lofi
got=$(until_param 7 0) && pass "lo-fi on: hi-fi $got" || fail "hi-fi $got after a click on lo-fi"
got=$(until_leds lit lofi) && pass "lo-fi LED lit" || fail "lo-fi LED $got"
click bass
click lofi
until_param 0 1 >/dev/null && until_param 7 1 >/dev/null && pass "both switches back" || fail "switches did not toggle back"
got=$(until_leds "lit dark" bass lofi) && pass "switch LEDs back: $got" || fail "switch LEDs $got"

# 4. A value set by the host moves the knob's dot on screen.
for v in 0.1 0.9; do
  ask "set 4 $v"
  e=$(expected_dot rate "$v")
  d=none
  for _ in $(seq 1 25); do
    snap
    d=$(dot rate)
    near "$d" "$e" && break
    sleep 0.2
  done
  near "$d" "$e" && pass "rate $v: dot at $d" || fail "rate $v: dot at $d, want $e"
done
ask "set 7 0"
got=$(until_leds lit lofi) && pass "host lo-fi lights the LED" || fail "host lo-fi: LED $got"

# 4b. Over a knob its value shows on a plate above it, gone once the pointer leaves; the wheel
# steps it by 1 % a notch and a double click returns it to its default, through the host.
plate_x=${kx[rate]} plate_y=$((ky[rate] - 27))
ask "set 4 0.5"
xdotool mousemove $((wx + 20)) $((wy + 275))
snap; before=$(red "$plate_x" "$plate_y")
xdotool mousemove $((wx + kx[rate] + 3)) $((wy + ky[rate] - 12))
shown=$before
for _ in $(seq 1 25); do snap; shown=$(red "$plate_x" "$plate_y"); [ "$shown" != "$before" ] && break; sleep 0.2; done
[ "$shown" != "$before" ] && pass "the plate over the rate knob ($before -> $shown)" || fail "no plate over the hovered rate knob (red $shown)"
xdotool click 4
got=$(until_param 4 0.51) && pass "a wheel notch up: rate $got" || fail "rate $got after a wheel notch, want 0.51"
xdotool mousemove $((wx + 20)) $((wy + 275))
gone=$shown
for _ in $(seq 1 25); do snap; gone=$(red "$plate_x" "$plate_y"); [ "$gone" = "$before" ] && break; sleep 0.2; done
[ "$gone" = "$before" ] && pass "the plate gone with the pointer" || fail "the plate stays (red $gone, was $before)"
ask "set 2 0.9"
xdotool mousemove $((wx + kx[delay] + 3)) $((wy + ky[delay] - 12)) click --repeat 2 --delay 120 1
got=$(until_param 2 0.56) && pass "a double click: delay back to its default $got" || fail "delay $got after a double click, want 0.56"
# Away again: a window that later appears under the pointer would show a knob's plate.
xdotool mousemove 1023 767

convert "$shot" "$out/editor.png"
# 5. Quitting destroys the editor and the effect and unloads the library; the host says "ended"
# once all of that is over.
ask quit
[ "$reply" = bye ] || fail "the host answered '$reply' to quit"
ended=""
IFS= read -r -t 20 ended <&"$host_out"
ended=${ended%$'\r'}
[ "$ended" = ended ] && pass "editor, effect and library gone" || fail "the host did not end its work (said '$ended')"
for _ in $(seq 1 100); do
  kill -0 "$host_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$host_pid" 2>/dev/null; then
  fail "the host was still running 10 s after it ended its work"
  kill "$host_pid" 2>/dev/null
fi
wait "$host_pid" 2>/dev/null
status=$?
trap - EXIT
# wine's server kills a process with SIGKILL when, its last thread gone, the process itself has
# not left within a second: on a loaded machine that is the system's own exit, after "ended".
if [ "$status" = 137 ] && [ "$ended" = ended ]; then
  echo "note: the system's exit outlasted wine's grace; it ended the host with SIGKILL after its work"
elif [ "$status" != 0 ]; then
  fail "host ended with status $status"
fi
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; last screenshot: $out/editor.png"
  exit 1
fi
echo "all checks passed; screenshot: $out/editor.png"
