#!/usr/bin/env bash
# The editor in the VST3 SDK's own editorhost, a host nobody here wrote, on a private headless X
# server:
#   - with two views of one controller (--secondWindow), each opens embedded at 560 x 285, the
#     channel mode dual lit;
#   - a click on Haas with the real pointer in the first lights Haas there and, through the
#     controller's parameter, in the second view too, while dual goes dark in both;
#   - opened and closed 100 times (editorhost quits when its window closes), every run removes
#     its view cleanly (editorhost exits 0) and no window is left on the server.
#
#   editorhost-proof.sh EDITORHOST VST3_BUNDLE OUT_DIR
#
# OUT_DIR gets editor-in-editorhost.png (the first view on opening) and the logs.
set -euo pipefail
editorhost=$1 bundle=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)

# shellcheck source=../support/host-proof.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/host-proof.sh"
proof_begin editorhost
proof_poll_rate=50  # a hundred windows opened and closed: each as soon as it is there
tmp=$proof_tmp
need_tools Xvfb xdotool xwininfo xprop xwd convert

# No reset when the last client goes: the atom below must outlive the client that made it.
start_xvfb 1024x768x24 -noreset
# editorhost refuses to open unless the XEmbed info atom exists already, as it does on any desktop
# where a toolkit has started.
xprop -root -f _XEMBED_INFO 32c -set _XEMBED_INFO '0, 0' && xprop -root -remove _XEMBED_INFO

# The editorhost windows ("Editor"), topmost first, and the window inside each that holds the view.
editors() { xwininfo -root -children | awk '/"Editor"/{print $1}'; }
first_child() { xwininfo -id "$1" -children 2>/dev/null | awk '/^ +0x/{print $1; exit}'; }
view_of() {  # the plug-in's window: the one child of editorhost's frame in its window
  local frame
  frame=$(first_child "$1")
  [ -n "$frame" ] && first_child "$frame"
}
views_open() {  # COUNT: that many editor windows, each with the plug-in's window inside
  local w n=0
  for w in $(editors); do [ -n "$(view_of "$w")" ] && n=$((n + 1)); done
  [ "$n" -eq "$1" ]
}
geometry() { window_geometry "$1" | awk '{print $3 "x" $4}'; }
origin() { window_geometry "$1" | awk '{print $1, $2}'; }

# The red of a mode button's LED in a view, on a fresh screenshot (tests/hosting/EditorLayout.h:
# the buttons' places, the LED 19 right of and 11 below a button's corner).
declare -A mode_left=([mono]=258 [stereo]=297 [dual]=336 [haas]=375)
led_red() {  # VIEW MODE
  local x y
  read -r x y <<<"$(origin "$1")"
  xwd -root -silent | pixel_at xwd:- $((x + mode_left[$2] + 19)) $((y + 187 + 11)) | cut -d' ' -f1
}
lit() { [ "$(led_red "$1" "$2")" -gt 200 ]; }
dark() { [ "$(led_red "$1" "$2")" -lt 140 ]; }

# --- two views of one controller ------------------------------------------------------------
"$editorhost" --secondWindow "$bundle" >"$tmp/editorhost.log" 2>&1 &
host=$!
proof_started "$host"
until_ok 10 views_open 2 || fail "editorhost did not open two views"
mapfile -t windows < <(editors)
second=${windows[0]} first=${windows[1]}
# Without a window manager both open at the same place: the second moves below the first.
xdotool windowmove "$second" 0 320
first_view=$(view_of "$first") second_view=$(view_of "$second")
for v in "$first_view" "$second_view"; do
  [ "$(geometry "$v")" = 560x285 ] || fail "a view opened at $(geometry "$v"), not 560x285"
done
echo "ok   both views open embedded at 560x285"
until_ok 5 lit "$first_view" dual || fail "the first view does not show dual lit"
until_ok 5 lit "$second_view" dual || fail "the second view does not show dual lit"
read -r fx fy <<<"$(origin "$first")"
xwd -root -silent | convert xwd:- -crop "562x287+$fx+$fy" +repage "$out/editor-in-editorhost.png"
echo "ok   dual lit in both; the first view is in editor-in-editorhost.png"

read -r x y <<<"$(origin "$first_view")"
xdotool mousemove $((x + mode_left[haas] + 19)) $((y + 187 + 22)) click 1
until_ok 5 lit "$first_view" haas || fail "the click on Haas did not light it"
until_ok 5 lit "$second_view" haas || fail "Haas did not reach the second view's controller"
{ dark "$first_view" dual && dark "$second_view" dual; } || fail "dual stayed lit"
echo "ok   a click on Haas lights it in the view clicked and, through the parameter, in the other"

xdotool windowunmap "$first"
wait "$host" || fail "editorhost exited $? after its window closed"
proof_ended "$host"

# --- opened and closed 100 times ------------------------------------------------------------
for ((i = 1; i <= 100; i++)); do
  "$editorhost" "$bundle" >"$tmp/cycle.log" 2>&1 &
  host=$!
  until_ok 10 views_open 1 || { kill "$host"; fail "run $i: the view did not open"; }
  view=$(view_of "$(editors)")
  [ "$(geometry "$view")" = 560x285 ] ||
    { kill "$host"; fail "run $i: opened at $(geometry "$view")"; }
  xdotool windowunmap "$(editors)"
  status=0
  wait "$host" || status=$?
  [ "$status" -eq 0 ] || fail "run $i: editorhost exited $status on closing"
done
left=$(xwininfo -root -children | awk '/child/{print $1}')
[ "${left:-0}" -eq 0 ] || fail "$left windows are left on the server"
echo "ok   opened and closed 100 times, each closing cleanly, no window left"
